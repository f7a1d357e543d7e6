# The checked build of scripts/test and scripts/fuzz, an initial cache (cmake -C): one clang tree
# with AddressSanitizer and UndefinedBehaviorSanitizer that builds every test program, every
# fuzz target and the header checks, so that CI compiles the sources once.
#
# -g1 keeps the line tables the sanitizers' reports need and saves much of the build time. The
# libraries at -O1 (the usual level under AddressSanitizer); the sources of the test programs, most
# of what is compiled, at -O0: test code is seldom hot, and clang's -Og is its -O1, which made a
# test batch compile three times as long. The test programs' own sources without the
# UndefinedBehaviorSanitizer's checks (a third of a test batch's time; the code under test keeps
# them). The benchmarks measure optimised builds only, so they are left out. Options given with -D
# after -C take precedence over these.
set(CMAKE_C_COMPILER clang CACHE STRING "")
set(CMAKE_CXX_COMPILER clang++ CACHE STRING "")
set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "" FORCE)
set(CMAKE_C_FLAGS_RELWITHDEBINFO "-O1 -g1 -DNDEBUG" CACHE STRING "" FORCE)
set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O1 -g1 -DNDEBUG" CACHE STRING "" FORCE)
set(TESSERA_TEST_OPTIMIZE -O0 CACHE STRING "" FORCE)
set(TESSERA_SANITIZE ON CACHE BOOL "" FORCE)
set(TESSERA_TEST_UNDEFINED_SANITIZER OFF CACHE BOOL "" FORCE)
set(TESSERA_MALLOC_BLOCKS ON CACHE BOOL "" FORCE)
set(TESSERA_UNITY ON CACHE BOOL "" FORCE)
set(TESSERA_TESTS ON CACHE BOOL "" FORCE)
set(TESSERA_FUZZ ON CACHE BOOL "" FORCE)
set(TESSERA_BENCHMARKS OFF CACHE BOOL "" FORCE)
set(TESSERA_CHECK_HEADERS ON CACHE BOOL "" FORCE)
