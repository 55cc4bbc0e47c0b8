# Compiler warnings for every target of the project.
add_compile_options(-Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor)
if(QUORVANE_WERROR)
    add_compile_options(-Werror)
endif()
# GCC's subobject-linkage warning takes a class defined outside the compiled file to come from
# a header. In a unity build every source is such a file, so a source's own Impl holding one of
# its file-local types would be reported although no other file can see either.
if(CMAKE_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-subobject-linkage)
endif()
