# The tests: one binary per group of folders, so that a change to one test
# recompiles and relinks only its group. Each group takes every .cpp under its
# folders, so a new test file is picked up where it lands. A new folder under
# tests/ must be given to a group below: configuring stops until it is.
find_package(GTest REQUIRED)
include(GoogleTest)
set(WRENCH_TEST_DIR ${CMAKE_SOURCE_DIR}/tests)

set(WRENCH_TEST_GROUPS platform garage people town program)
set(WRENCH_TESTS_platform platform)
set(WRENCH_TESTS_garage state roads service payments)
set(WRENCH_TESTS_people people progression)
set(WRENCH_TESTS_town tutorials world ads sound menu)
set(WRENCH_TESTS_program app autoplay)

# Helpers more than one group uses: tests/support/ and the folders' *_support.cpp.
file(GLOB_RECURSE WRENCH_TEST_SUPPORT_SOURCES CONFIGURE_DEPENDS
  ${WRENCH_TEST_DIR}/support/*.cpp ${WRENCH_TEST_DIR}/*_support.cpp)
add_library(wrench_test_support OBJECT ${WRENCH_TEST_SUPPORT_SOURCES})
target_include_directories(wrench_test_support PUBLIC ${WRENCH_TEST_DIR})
target_compile_definitions(wrench_test_support PUBLIC
  WRENCH_TEST_CONTENT_DIR="${CMAKE_SOURCE_DIR}/content"
  WRENCH_BINARY="$<TARGET_FILE:wrenchworks>")
target_link_libraries(wrench_test_support PUBLIC wrench_platform wrench_game wrench_app
  GTest::gtest GTest::gmock)
# The test bodies need no heavy optimisation (the game they drive is built
# with it) and little debug detail; this halves their compile time. Under the
# sanitizers they stay unoptimised, with line tables only.
target_compile_options(wrench_test_support PUBLIC $<$<CONFIG:RelWithDebInfo>:-O1 -g1>
  $<$<BOOL:${WRENCH_SANITIZE}>:-g1>)
# One set of precompiled headers for every test file, Google Test's among them.
target_precompile_headers(wrench_test_support PRIVATE ${WRENCH_PCH_HEADERS}
  <gtest/gtest.h> <gmock/gmock.h> <fstream> <sstream>)
target_compile_options(wrench_test_support PUBLIC ${WRENCH_PCH_OPTIONS})

# Every folder with tests belongs to exactly one group.
set(grouped support)
foreach(group IN LISTS WRENCH_TEST_GROUPS)
  list(APPEND grouped ${WRENCH_TESTS_${group}})
endforeach()
file(GLOB_RECURSE all_tests CONFIGURE_DEPENDS RELATIVE ${WRENCH_TEST_DIR}
  ${WRENCH_TEST_DIR}/*.cpp)
foreach(file IN LISTS all_tests)
  string(REGEX REPLACE "/.*" "" folder "${file}")
  if(NOT folder IN_LIST grouped)
    message(FATAL_ERROR "tests/${file}: its folder tests/${folder}/ is in no test group "
      "(add it to one in cmake/tests.cmake)")
  endif()
endforeach()

foreach(group IN LISTS WRENCH_TEST_GROUPS)
  set(sources)
  foreach(folder IN LISTS WRENCH_TESTS_${group})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${WRENCH_TEST_DIR}/${folder}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  list(FILTER sources EXCLUDE REGEX "_support\\.cpp$")
  set(binary wrench_tests_${group})
  add_executable(${binary} ${sources})
  target_precompile_headers(${binary} REUSE_FROM wrench_test_support)
  # Object libraries give their objects only to what links them directly.
  target_link_libraries(${binary} PRIVATE wrench_platform wrench_game wrench_app
    wrench_test_support GTest::gtest_main)
  # The program tests start the game itself.
  add_dependencies(${binary} wrenchworks)
  gtest_discover_tests(${binary} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 600)
endforeach()

# The full-load run once more with the heap laid out another way (see
# tests/support/heap_scramble.c): it must end on the same fingerprint.
if(NOT WRENCH_SANITIZE AND NOT WRENCH_FUZZ)
  add_library(wrench_heap_scramble SHARED tests/support/heap_scramble.c)
  target_compile_options(wrench_heap_scramble PRIVATE -fno-builtin)
  add_test(NAME RunFingerprintTest.ScrambledHeap
    COMMAND wrench_tests_program --gtest_filter=RunFingerprintTest.*)
  set_tests_properties(RunFingerprintTest.ScrambledHeap PROPERTIES TIMEOUT 600 COST 27
    ENVIRONMENT "LD_PRELOAD=$<TARGET_FILE:wrench_heap_scramble>;WRENCH_HEAP_SEED=20261224")
  add_dependencies(wrench_tests_program wrench_heap_scramble)
endif()

# Read by ctest after the tests above are listed.
set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${CMAKE_SOURCE_DIR}/cmake/test_costs.cmake)
