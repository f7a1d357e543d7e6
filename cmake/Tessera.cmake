# Build conventions shared by every folder of the tree.
#
#   tessera_library(<name> [DEPENDS <targets>...])
#       A static library of the folder's own *.cpp files (and *.S), public headers
#       included as "<folder>/<Header>.h" from the source root.
#   tessera_interface_library(<name> [DEPENDS <targets>...])
#       A header-only library (a CMake INTERFACE library) of the folder's headers. Its DEPENDS name
#       the libraries whose header-only parts its headers include; they are not linked, so that an
#       extension module or a plug-in that links `interfaces` links nothing of the program.
#   tessera_tests(<name> [SHARDS <n>] [DEPENDS <targets>...])
#       <name>_tests from <folder>/tests/*.cpp, linked with <name> and the test main, run by
#       tessera_gtest in <n> shards.
#   tessera_gtest(<target> [SHARDS <n>] [WORKING_DIRECTORY <dir>])
#       Runs a GoogleTest program as <n> CTest tests <target>.0 ... (default 1), each a shard
#       of its TESTs run in one process.
#   tessera_benchmark(<name> SOURCES <files>... [DEPENDS <targets>...])
#       A Google Benchmark program under bench/.
#   tessera_fuzzer(<name> SOURCES <files>... [DEPENDS <targets>...])
#       A libFuzzer target (only with TESSERA_FUZZ and clang).
#   tessera_module_resources(<target> SOURCES <.r files>...)
#       Compiles the resource sources into a resource image that the module <target> (an
#       extension module or plug-in) exports for the host to read.
#   tessera_tests_read_program_resources(<tests target>)
#       The test program reads the program's resource file as its own: tessera.DTA copied beside
#       it under its name (<target>.DTA) after each link.
#   tessera_link_no_program(<target>)
#       An extension module or a plug-in, which links `interfaces` and nothing else of the
#       program: a link that leaves a symbol undefined fails (in builds without the sanitizers,
#       whose symbols a module leaves to the program that loads it).
#   tessera_finish_programs()
#       Called once at the end of the top-level CMakeLists: gives every test program (a target
#       named *_tests) and every benchmark the build settings of test programs (below), and
#       links them and the program with each library whole (tessera_linked_whole).
#   tessera_linked_whole(<library>)
#       A static library made otherwise than by tessera_library that the programs link whole.
#
# Sources are globbed (CONFIGURE_DEPENDS), so adding a file needs no CMake edit.
#
# Test programs and benchmarks: their own sources are most of what a full build compiles, so
#   TESSERA_TEST_OPTIMIZE (e.g. -O0) compiles them with less optimisation than the libraries
#   they exercise (empty: as the libraries). Test programs are linked with -no-pie.
#   TESSERA_TEST_UNDEFINED_SANITIZER OFF compiles their own sources without the
#   UndefinedBehaviorSanitizer's checks (the libraries, the harness programs and the fuzz targets
#   keep them): under both sanitizers a test batch spent about a third of its time on them.
#
# Test sources are unity-built too, sixteen to a batch: parsing GoogleTest and the standard headers
# was about half of the time spent on each test file. So that the helpers of one file never meet
# another's, each test file wraps everything after its includes in a namespace named after the
# file (FooTest.cpp: `namespace FooTestFile { ... }`); configuring checks it.

find_program(TESSERA_CCACHE ccache)
if(TESSERA_CCACHE)
  set(CMAKE_C_COMPILER_LAUNCHER ${TESSERA_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${TESSERA_CCACHE})
endif()

if(TESSERA_UNITY)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE 16)
endif()
set(TESSERA_TEST_OPTIMIZE "" CACHE STRING
    "Optimisation flag for the sources of test programs and benchmarks (empty: as the libraries)")
option(TESSERA_TEST_UNDEFINED_SANITIZER
       "With TESSERA_SANITIZE, check the test programs' own sources for undefined behaviour too" ON)

set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)

add_compile_options(-Wall -Wextra -Wno-multichar)
if(TESSERA_SANITIZE)
  set(TESSERA_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all
      -fno-omit-frame-pointer)
  add_compile_options(${TESSERA_SANITIZER_FLAGS})
  add_link_options(-fsanitize=address,undefined)
endif()
# ThreadSanitizer: clang++ links the run-time's C++ part whole, and with it the run-time's own global
# operator new and delete, which clash with ours. Programs are linked through the C driver and the
# C++ library named explicitly: the run-time comes without that part, and objects still come
# zero-filled from our allocator (TESSERA_MALLOC_BLOCKS hands its blocks to malloc, which the
# run-time intercepts, so it sees every allocation). Extension modules leave the run-time's
# symbols to the program that loads them.
if(TESSERA_SANITIZE_THREAD)
  if(TESSERA_SANITIZE)
    message(FATAL_ERROR "TESSERA_SANITIZE and TESSERA_SANITIZE_THREAD exclude each other")
  endif()
  set(TESSERA_SANITIZER_FLAGS -fsanitize=thread -fno-omit-frame-pointer)
  add_compile_options(${TESSERA_SANITIZER_FLAGS})
  add_link_options(-fsanitize=thread)
  set(CMAKE_CXX_LINK_EXECUTABLE
      "${CMAKE_C_COMPILER} <FLAGS> <CMAKE_CXX_LINK_FLAGS> <LINK_FLAGS> <OBJECTS> -o <TARGET> <LINK_LIBRARIES> -lstdc++ -lm")
endif()
if(TESSERA_MALLOC_BLOCKS)
  add_compile_definitions(TESSERA_MALLOC_BLOCKS=1)
endif()

find_package(Threads REQUIRED)

function(tessera_library name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.S)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
  tessera_linked_whole(${name})
endfunction()

# Classes, families and commands register themselves from objects at namespace scope, which a
# static library drops when nothing else in their file is referenced (a unity batch hid it by
# linking whole batches). The program, the test programs and the benchmarks link every object of
# each library named here that they use (tessera_link_whole); fuzz targets, which compile some
# library files themselves, link the libraries as usual.
function(tessera_linked_whole name)
  set_property(GLOBAL APPEND PROPERTY TESSERA_LIBRARIES ${name})
endfunction()

# Adds to <target> the objects of every library of tessera_linked_whole that it links, directly or
# through another library. (A whole-archive link repeats a library that CMake lists twice.)
function(tessera_link_whole target)
  get_property(whole GLOBAL PROPERTY TESSERA_LIBRARIES)
  get_target_property(pending ${target} LINK_LIBRARIES)
  set(seen)
  set(objects)
  while(pending)
    list(POP_FRONT pending link)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.+)>$" "\\1" link "${link}")
    if(NOT TARGET ${link} OR link IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${link})
    if(link IN_LIST whole)
      list(APPEND objects "$<TARGET_OBJECTS:${link}>")
    endif()
    get_target_property(next ${link} INTERFACE_LINK_LIBRARIES)
    if(next)
      list(APPEND pending ${next})
    endif()
  endwhile()
  target_sources(${target} PRIVATE ${objects})
endfunction()

function(tessera_interface_library name)
  add_library(${name} INTERFACE)
  target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
endfunction()

function(tessera_tests name)
  if(NOT TESSERA_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "SHARDS" "DEPENDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  add_executable(${name}_tests ${sources})
  target_link_libraries(${name}_tests PRIVATE ${name} ${ARG_DEPENDS} tessera_test_main)
  set_target_properties(${name}_tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  tessera_gtest(${name}_tests SHARDS ${ARG_SHARDS})
endfunction()

# A process per TEST spent most of the test time starting sanitizer-built programs (about a
# second each, against milliseconds for most tests), and so did eight shards a program: each
# process pays again for the fonts, resources and fixtures its tests set up once. A program runs
# in one process; the few largest run in two shards, so that they do not hold up the rest on a
# machine with many cores. GoogleTest picks a shard's TESTs from GTEST_TOTAL_SHARDS and
# GTEST_SHARD_INDEX. To run one TEST: <program> --gtest_filter=<name>.
function(tessera_gtest target)
  cmake_parse_arguments(ARG "" "SHARDS;WORKING_DIRECTORY" "" ${ARGN})
  if(NOT ARG_SHARDS)
    set(ARG_SHARDS 1)
  endif()
  if(NOT ARG_WORKING_DIRECTORY)
    set(ARG_WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  math(EXPR last "${ARG_SHARDS} - 1")
  foreach(index RANGE ${last})
    add_test(NAME ${target}.${index} COMMAND ${target} WORKING_DIRECTORY ${ARG_WORKING_DIRECTORY})
    set_tests_properties(${target}.${index} PROPERTIES TIMEOUT 900
                         ENVIRONMENT "GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${index}")
  endforeach()
endfunction()

function(tessera_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} benchmark::benchmark)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  set_property(GLOBAL APPEND PROPERTY TESSERA_BENCHMARK_TARGETS ${name})
endfunction()

# Every target named *_tests in <dir> and the folders below it.
function(tessera_collect_test_targets dir out)
  tessera_collect_targets(${dir} found)
  list(FILTER found INCLUDE REGEX "_tests$")
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Every target defined in <dir> and the folders below it.
function(tessera_collect_targets dir out)
  get_property(found DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir ${subdirs})
    tessera_collect_targets(${subdir} below)
    list(APPEND found ${below})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Every header of the program compiles on its own: each is included alone by a file of its own,
# compiled for syntax with the settings of the target whose sources lie in the header's folder (a
# library's detail/ and the extension modules' common/ count as its folder), as target
# <target>_headers. A header that a source beside it of the same name includes first
# (scripts/check-includes) is left to that source, which a build without unity batches compiles
# alone. The headers of tests/ folders are left to the test sources that include them: checking
# them alone cost CI five CPU-minutes (most of it parsing GoogleTest again for each).
function(tessera_check_headers)
  tessera_collect_targets(${PROJECT_SOURCE_DIR} targets)
  set(claimed)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    get_target_property(dir ${target} SOURCE_DIR)
    if(NOT type MATCHES "^(STATIC_LIBRARY|MODULE_LIBRARY|SHARED_LIBRARY|EXECUTABLE|INTERFACE_LIBRARY)$"
       OR target MATCHES "_(fuzz|tests)$" OR dir MATCHES "^${PROJECT_SOURCE_DIR}/scripts(/|$)")
      continue()
    endif()
    set(folders)
    set(own)
    if(type STREQUAL "INTERFACE_LIBRARY")
      set(folders ${dir})
    else()
      get_target_property(sources ${target} SOURCES)
      foreach(source ${sources})
        if(source MATCHES "\\$<" OR NOT source MATCHES "\\.cpp$")
          continue()
        endif()
        get_filename_component(path ${source} ABSOLUTE BASE_DIR ${dir})
        if(path MATCHES "^${PROJECT_SOURCE_DIR}/" AND NOT path MATCHES "^${PROJECT_BINARY_DIR}/"
           AND NOT path MATCHES "/(tests|fuzz)/")
          get_filename_component(folder ${path} DIRECTORY)
          list(APPEND folders ${folder})
          string(REGEX REPLACE "\\.cpp$" ".h" header ${path})
          list(APPEND own ${header})
        endif()
      endforeach()
    endif()
    list(REMOVE_DUPLICATES folders)
    set(headers)
    foreach(folder ${folders})
      file(GLOB found CONFIGURE_DEPENDS ${folder}/*.h ${folder}/detail/*.h ${folder}/../common/*.h)
      list(APPEND headers ${found})
    endforeach()
    list(REMOVE_DUPLICATES headers)
    if(claimed)
      list(REMOVE_ITEM headers ${claimed})
    endif()
    list(APPEND claimed ${headers})
    if(own)
      list(REMOVE_ITEM headers ${own})
    endif()
    if(NOT headers)
      continue()
    endif()
    set(stubs)
    foreach(header ${headers})
      file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${header})
      set(stub ${PROJECT_BINARY_DIR}/header_check/${relative}.cpp)
      file(CONFIGURE OUTPUT ${stub} CONTENT "#include \"${relative}\"\n")
      list(APPEND stubs ${stub})
    endforeach()
    add_library(${target}_headers OBJECT ${stubs})
    # Syntax only and no warnings: the check is whether the header compiles alone; its warnings
    # are the build's.
    set_target_properties(${target}_headers PROPERTIES UNITY_BUILD OFF
                          CXX_COMPILER_LAUNCHER ${PROJECT_SOURCE_DIR}/cmake/syntax-only)
    target_compile_options(${target}_headers PRIVATE -w)
    if(type STREQUAL "INTERFACE_LIBRARY")
      target_link_libraries(${target}_headers PRIVATE ${target})
    else()
      target_include_directories(${target}_headers PRIVATE $<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>)
      target_compile_definitions(${target}_headers PRIVATE $<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>)
      target_compile_options(${target}_headers PRIVATE $<TARGET_PROPERTY:${target},COMPILE_OPTIONS>)
    endif()
  endforeach()
endfunction()

function(tessera_finish_programs)
  if(TESSERA_CHECK_HEADERS)
    tessera_check_headers()
  endif()
  tessera_collect_test_targets(${PROJECT_SOURCE_DIR} programs)
  get_property(benchmarks GLOBAL PROPERTY TESSERA_BENCHMARK_TARGETS)
  list(APPEND programs ${benchmarks})
  foreach(target ${programs})
    get_target_property(harness ${target} TESSERA_HARNESS)
    if(TESSERA_TEST_OPTIMIZE AND NOT harness)
      target_compile_options(${target} PRIVATE ${TESSERA_TEST_OPTIMIZE})
    endif()
    if(TESSERA_SANITIZE AND NOT TESSERA_TEST_UNDEFINED_SANITIZER AND NOT harness
       AND target MATCHES "_tests$")
      target_compile_options(${target} PRIVATE -fno-sanitize=undefined)
    endif()
  endforeach()
  foreach(target ${programs} tessera)
    tessera_link_whole(${target})
  endforeach()
  # Each test runs in a process of its own, and a large sanitizer-built position-independent
  # program spends much of its start relocating itself: test programs are linked at fixed
  # addresses.
  foreach(target ${programs})
    if(target MATCHES "_tests$")
      target_link_options(${target} PRIVATE -no-pie)
      tessera_check_test_namespaces(${target})
      set_target_properties(${target} PROPERTIES UNITY_BUILD_BATCH_SIZE 16)
      # A fixture in the file's anonymous namespace under a TEST in the file's namespace is
      # fine; GCC only warns about it when the file is included by a unity batch.
      target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
    endif()
  endforeach()
endfunction()

# Fails the configuration when a test source of <target> does not wrap its code in the namespace
# named after the file (see above): in a unity batch its helpers would clash with another file's.
function(tessera_check_test_namespaces target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(sourceDir ${target} SOURCE_DIR)
  foreach(source ${sources})
    if(NOT source MATCHES "\\.cpp$")
      continue()
    endif()
    get_filename_component(path ${source} ABSOLUTE BASE_DIR ${sourceDir})
    get_filename_component(stem ${source} NAME_WE)
    file(STRINGS ${path} opening REGEX "^namespace ${stem}File {$" LIMIT_COUNT 1)
    if(NOT opening)
      message(FATAL_ERROR "${path}: wrap the code after the includes in `namespace ${stem}File {`"
                          " ... `}  // namespace ${stem}File` (test sources are unity-built)")
    endif()
  endforeach()
endfunction()

function(tessera_fuzzer name)
  if(NOT TESSERA_FUZZ)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${ARG_DEPENDS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  # A fuzz target compiles a few files of the libraries it links, one by one, so that they carry
  # the fuzzer's coverage instrumentation. Those files stay out of their library's unity batches:
  # linking the library then pulls in no second copy of them, and the rest of it stays a unity
  # build.
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz
                        UNITY_BUILD OFF)
  foreach(source ${ARG_SOURCES})
    get_filename_component(path ${source} ABSOLUTE)
    foreach(library ${ARG_DEPENDS})
      get_target_property(imported ${library} IMPORTED)
      if(NOT imported)
        get_target_property(libraryDir ${library} SOURCE_DIR)
        set_source_files_properties(${path} DIRECTORY ${libraryDir}
                                    PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endforeach()
  endforeach()
endfunction()

function(tessera_tests_read_program_resources target)
  add_dependencies(${target} tessera_resources)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_BINARY_DIR}/bin/tessera.DTA $<TARGET_FILE_DIR:${target}>/${target}.DTA
    VERBATIM)
endfunction()

function(tessera_link_no_program target)
  target_link_libraries(${target} PRIVATE interfaces)
  if(NOT TESSERA_SANITIZE AND NOT TESSERA_SANITIZE_THREAD)
    target_link_options(${target} PRIVATE LINKER:-z,defs)
  endif()
endfunction()

function(tessera_module_resources target)
  cmake_parse_arguments(ARG "" "" "SOURCES" ${ARGN})
  set(image ${CMAKE_CURRENT_BINARY_DIR}/${target}_ResourceImage.cpp)
  list(TRANSFORM ARG_SOURCES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ OUTPUT_VARIABLE sources)
  add_custom_command(
    OUTPUT ${image}
    COMMAND rescomp --image ${image} ${sources}
    DEPENDS rescomp ${sources}
    WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
    COMMENT "Compiling the resources of ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE ${image})
  set_source_files_properties(${image} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()
