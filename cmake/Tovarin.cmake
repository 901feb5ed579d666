# Shared compile settings for every Tovarin target.
add_library(tovarin_options INTERFACE)
target_compile_options(tovarin_options INTERFACE -Wall -Wextra -Wpedantic)
if(TOVARIN_WERROR)
  target_compile_options(tovarin_options INTERFACE -Werror)
endif()
if(TOVARIN_SANITIZE)
  target_compile_options(tovarin_options INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(tovarin_options INTERFACE -fsanitize=address,undefined)
  # clang 14 cannot emit coroutines (timed sequences) instrumented for fuzzing coverage together
  # with UBSan's function-type check ("Cannot represent a difference across sections"), so clang
  # builds leave that one check out.
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_compile_options(tovarin_options INTERFACE -fno-sanitize=function)
  endif()
endif()
# With the fuzz programs on, all of our code carries libFuzzer's coverage counters, so a fuzz
# program is guided by the code it reaches in the libraries, not only by its own file. Programs
# other than the fuzzers link without libFuzzer and leave the counters unread.
if(TOVARIN_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  target_compile_options(tovarin_options INTERFACE -fsanitize=fuzzer-no-link)
endif()

# tovarin_engine_area(NAME SOURCES... DEPS...) makes the static library engine_NAME
# from the sources of src/engine/NAME; headers are included as "engine/NAME/File.h".
function(tovarin_engine_area name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_library(engine_${name} STATIC ${A_SOURCES})
  target_include_directories(engine_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(engine_${name} PUBLIC tovarin_options ${A_DEPS})
endfunction()

# tovarin_test(NAME SOURCES... LIBS...) makes one GoogleTest program registered with CTest.
function(tovarin_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE tovarin_options ${T_LIBS} GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    TOVARIN_TEST_FIXTURES="${PROJECT_SOURCE_DIR}/tests/fixtures")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT
      "ASAN_OPTIONS=detect_leaks=1;UBSAN_OPTIONS=print_stacktrace=1;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp")
endfunction()

# tovarin_bench(NAME SOURCES... LIBS...) makes one Google Benchmark program.
function(tovarin_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PRIVATE tovarin_options ${B_LIBS} benchmark::benchmark)
endfunction()

# tovarin_fuzz(NAME SOURCES... LIBS...) makes one libFuzzer program when TOVARIN_FUZZ is on and
# the compiler is clang (scripts/fuzz.sh builds and runs them); otherwise nothing. Its seeds are
# tests/fixtures/<folder>/fuzz, where <folder> is the folder of its CMakeLists.txt.
function(tovarin_fuzz name)
  cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT TOVARIN_FUZZ)
    return()
  endif()
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(WARNING "TOVARIN_FUZZ needs clang (CXX=clang++); ${name} is not built")
    return()
  endif()
  add_executable(${name} ${F_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE tovarin_options ${F_LIBS})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
endfunction()
