# Optional sanitizer build: -DQUORVANE_SANITIZE=address,undefined (or thread).
if(QUORVANE_SANITIZE)
    add_compile_options(-fsanitize=${QUORVANE_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
    add_link_options(-fsanitize=${QUORVANE_SANITIZE})
endif()
