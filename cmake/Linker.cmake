# Links with lld where it is installed: the test programs are linked once per build tree, and
# lld does it several times faster than the default linker, the sanitizer trees above all.
find_program(QUORVANE_LLD ld.lld)
if(QUORVANE_LLD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_link_options(-fuse-ld=lld)
endif()
