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
  # Every program (not the libraries, or a program would get it twice) carries the sanitizer
  # settings that keep the leak check at exit from crashing (see the file).
  target_sources(tovarin_options INTERFACE
    $<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:${PROJECT_SOURCE_DIR}/cmake/SanitizerDefaults.cpp>)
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

# Precompiled headers: a small object library builds one header with the flags every library
# (tovarin_lib_pch) or test program (tovarin_test_pch, tests/CMakeLists.txt) shares, and those
# targets reuse it instead of parsing the same standard library, JSON and test framework headers
# in every file. A target may add definitions of its own but must not lack one the header was
# built with. They are on by default for clang builds without a compiler cache (the CI build):
# ccache cannot reuse results compiled against a header built in another tree, so cached trees
# leave them off. Either way the code includes what it uses.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang" AND NOT CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache"
   AND NOT "$ENV{CMAKE_CXX_COMPILER_LAUNCHER}" MATCHES "ccache")
  set(_pch_default ON)
else()
  set(_pch_default OFF)
endif()
option(TOVARIN_PCH "Precompiled headers for the libraries and test programs" ${_pch_default})
set(TOVARIN_PCH_STD
  <algorithm> <array> <cmath> <cstddef> <cstdint> <cstdio> <cstdlib> <cstring> <filesystem>
  <fstream> <functional> <map> <memory> <mutex> <optional> <set> <span> <sstream> <string>
  <string_view> <unordered_map> <utility> <variant> <vector> <nlohmann/json.hpp>)
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/pch/Anchor.cpp
  CONTENT "// The one source of a precompiled-header target.\n")
# tovarin_pch_target(NAME HEADERS... LIBS... INCLUDES... DEFINES...) makes the precompiled-header
# target NAME from HEADERS, built with the shared options and the given usage requirements.
function(tovarin_pch_target name)
  cmake_parse_arguments(P "" "" "HEADERS;LIBS;INCLUDES;DEFINES" ${ARGN})
  if(NOT TOVARIN_PCH)
    return()
  endif()
  add_library(${name} OBJECT ${PROJECT_BINARY_DIR}/pch/Anchor.cpp)
  target_include_directories(${name} PRIVATE ${P_INCLUDES})
  target_compile_definitions(${name} PRIVATE ${P_DEFINES})
  target_link_libraries(${name} PRIVATE tovarin_options nlohmann_json::nlohmann_json ${P_LIBS})
  target_precompile_headers(${name} PRIVATE ${P_HEADERS})
endfunction()
# tovarin_use_pch(TARGET NAME) has TARGET reuse the header of tovarin_pch_target NAME.
function(tovarin_use_pch target name)
  if(TOVARIN_PCH)
    target_precompile_headers(${target} REUSE_FROM ${name})
  endif()
endfunction()
tovarin_pch_target(tovarin_lib_pch HEADERS ${TOVARIN_PCH_STD})

# tovarin_engine_area(NAME SOURCES... DEPS...) makes the static library engine_NAME
# from the sources of src/engine/NAME; headers are included as "engine/NAME/File.h".
function(tovarin_engine_area name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_library(engine_${name} STATIC ${A_SOURCES})
  target_include_directories(engine_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(engine_${name} PUBLIC tovarin_options ${A_DEPS})
  tovarin_use_pch(engine_${name} tovarin_lib_pch)
  set(_uses)
  foreach(_dep IN LISTS A_DEPS)
    if(_dep MATCHES "^engine_(.+)$")
      list(APPEND _uses "engine/${CMAKE_MATCH_1}")
    endif()
  endforeach()
  tovarin_record_area("engine/${name}" "engine/${name}" "${_uses}")
endfunction()

# tovarin_game_area(NAME FOLDERS... DEPS...) makes the static library game_NAME from every .cpp
# below src/FOLDER for each FOLDER (globbed, so a new source needs no CMake edit; a folder that
# does not exist yet is fine). DEPS are the areas below it that it may use: "engine" (the whole
# engine layer) and other game areas by NAME. Headers are included as "FOLDER/File.h".
# EXCLUDE takes regular expressions of sources left out of the library.
function(tovarin_game_area name)
  cmake_parse_arguments(A "" "" "FOLDERS;DEPS;EXCLUDE" ${ARGN})
  set(_globs)
  foreach(_folder IN LISTS A_FOLDERS)
    list(APPEND _globs "${PROJECT_SOURCE_DIR}/src/${_folder}/*.cpp")
  endforeach()
  file(GLOB_RECURSE _sources CONFIGURE_DEPENDS ${_globs})
  foreach(_pattern IN LISTS A_EXCLUDE)
    list(FILTER _sources EXCLUDE REGEX "${_pattern}")
  endforeach()
  set(_libs)
  foreach(_dep IN LISTS A_DEPS)
    if(_dep STREQUAL "engine")
      list(APPEND _libs tovarin_engine)
    else()
      list(APPEND _libs game_${_dep})
    endif()
  endforeach()
  # An area with no sources yet is an interface library until its first .cpp appears.
  if(_sources)
    add_library(game_${name} STATIC ${_sources})
    target_include_directories(game_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(game_${name} PUBLIC tovarin_options ${_libs})
    tovarin_use_pch(game_${name} tovarin_lib_pch)
  else()
    add_library(game_${name} INTERFACE)
    target_include_directories(game_${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(game_${name} INTERFACE tovarin_options ${_libs})
  endif()
  tovarin_record_area("${name}" "${A_FOLDERS}" "${A_DEPS}")
endfunction()

# Every area, engine and game, is recorded as "NAME|FOLDERS|DEPS" (lists separated by spaces)
# in the global property TOVARIN_AREAS; the include-layers test reads them from a file.
function(tovarin_record_area name folders deps)
  list(JOIN folders " " _f)
  list(JOIN deps " " _d)
  set_property(GLOBAL APPEND PROPERTY TOVARIN_AREAS "${name}|${_f}|${_d}")
endfunction()

# tovarin_test(NAME SOURCES... LIBS...) makes one GoogleTest program registered with CTest.
function(tovarin_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE tovarin_options ${T_LIBS} GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    TOVARIN_TEST_FIXTURES="${PROJECT_SOURCE_DIR}/tests/fixtures")
  tovarin_use_pch(${name} tovarin_test_pch)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT
      "ASAN_OPTIONS=detect_leaks=1;UBSAN_OPTIONS=print_stacktrace=1;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp")
endfunction()

# tovarin_bench(NAME SOURCES... LIBS...) makes one Google Benchmark program.
function(tovarin_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/bench/support)
  target_link_libraries(${name} PRIVATE tovarin_options ${B_LIBS} benchmark::benchmark)
  tovarin_use_pch(${name} tovarin_lib_pch)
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
