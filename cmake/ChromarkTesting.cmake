# GoogleTest for every toolchain. The host build uses Debian's libgtest-dev;
# the cross builds compile Debian's googletest sources with their own compiler.
if(NOT CHROMARK_TESTS OR CHROMARK_LAYOUT_ONLY)
  return()
endif()

if(CMAKE_CROSSCOMPILING)
  set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  if(NOT TARGET GTest::gtest)
    add_library(GTest::gtest ALIAS gtest)
    add_library(GTest::gtest_main ALIAS gtest_main)
  endif()
else()
  find_package(GTest REQUIRED)
endif()
include(GoogleTest)

# chromark_add_test(NAME SOURCES... [LIBS libs...])
# One test program; its cases are listed when ctest runs (through Wine for the
# Windows builds), never at build time.
function(chromark_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;PROPERTIES" ${ARGN})
  add_executable(${name} ${T_SOURCES} ${T_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest_main GTest::gtest)
  target_compile_definitions(${name} PRIVATE CHROMARK_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  if(WIN32)
    # A crash must fail the test however late it comes (see the file).
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/crash_exit.cpp)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES ${T_PROPERTIES})
endfunction()
