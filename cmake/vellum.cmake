# Every test's command starts with this: the test runs in a folder, an
# environment and a session of its own (tests/support/clean_env.sh), so
# that nothing of the caller's settings, terminal or /tmp decides a result.
set(VELLUM_TEST_ENV bash ${PROJECT_SOURCE_DIR}/tests/support/clean_env.sh ${CMAKE_BINARY_DIR}/tmp)

# A GoogleTest program made of the test files that units add to it. Its
# tests are started through VELLUM_TEST_ENV: the emulator property is how
# discovered tests get a launcher.
macro(vellum_test_program name)
  if(GTest_FOUND AND NOT TARGET ${name})
    add_executable(${name})
    target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main test_support ${ARGN})
    set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${VELLUM_TEST_ENV}")
    include(GoogleTest)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
  endif()
endmacro()
