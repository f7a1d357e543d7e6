# The ThreadSanitizer build of scripts/tsan, an initial cache (cmake -C): one clang tree that
# builds every test program with -fsanitize=thread, the allocator handing its blocks to malloc so
# that the run-time sees every allocation. No fuzz targets (libFuzzer goes with the checked build)
# and no benchmarks. Options given with -D after -C take precedence over these.
set(CMAKE_C_COMPILER clang CACHE STRING "")
set(CMAKE_CXX_COMPILER clang++ CACHE STRING "")
set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "" FORCE)
set(CMAKE_C_FLAGS_RELWITHDEBINFO "-O1 -g1 -DNDEBUG" CACHE STRING "" FORCE)
set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O1 -g1 -DNDEBUG" CACHE STRING "" FORCE)
set(TESSERA_TEST_OPTIMIZE -Og CACHE STRING "" FORCE)
set(TESSERA_SANITIZE OFF CACHE BOOL "" FORCE)
set(TESSERA_SANITIZE_THREAD ON CACHE BOOL "" FORCE)
set(TESSERA_MALLOC_BLOCKS ON CACHE BOOL "" FORCE)
set(TESSERA_UNITY ON CACHE BOOL "" FORCE)
set(TESSERA_TESTS ON CACHE BOOL "" FORCE)
set(TESSERA_FUZZ OFF CACHE BOOL "" FORCE)
set(TESSERA_BENCHMARKS OFF CACHE BOOL "" FORCE)
