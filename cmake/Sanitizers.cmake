# Builds everything with the sanitizers named in ZV_SANITIZE, a list as -fsanitize takes it
# ("address,undefined", "thread", or with "fuzzer-no-link" for the fuzz targets).
# `make test-asan`, `make test-tsan` and `make fuzz` set it, each in a build folder of its own.
set(ZV_SANITIZE "" CACHE STRING "Sanitizers to build with, as -fsanitize takes them")

if(ZV_SANITIZE)
    add_compile_options(-fsanitize=${ZV_SANITIZE} -fno-omit-frame-pointer -g)
    add_link_options(-fsanitize=${ZV_SANITIZE})
    # Undefined behaviour stops the test that hits it instead of scrolling past in its log.
    if(ZV_SANITIZE MATCHES "undefined")
        add_compile_options(-fno-sanitize-recover=undefined)
    endif()
endif()

# The libFuzzer targets of fuzz/; they need clang and "fuzzer-no-link" in ZV_SANITIZE.
option(ZV_FUZZ "Build the fuzz targets (clang only)" OFF)
