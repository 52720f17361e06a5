# DALVENOR_FUZZ: the libFuzzer targets of fuzz/. Clang only, on top of the
# sanitizer configuration; every library gets the coverage instrumentation
# that libFuzzer steers by.
option(DALVENOR_FUZZ "Build the libFuzzer targets (clang, with DALVENOR_SANITIZE)" OFF)
if(DALVENOR_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang" OR NOT DALVENOR_SANITIZE)
    message(FATAL_ERROR "DALVENOR_FUZZ needs clang and DALVENOR_SANITIZE=ON")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
