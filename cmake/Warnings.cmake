# Compiler warnings for every target of the project.
add_compile_options(-Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor)
if(QUORVANE_WERROR)
    add_compile_options(-Werror)
endif()
