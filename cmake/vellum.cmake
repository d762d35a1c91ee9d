# A GoogleTest program made of the test files that units add to it.
macro(vellum_test_program name)
  if(GTest_FOUND AND NOT TARGET ${name})
    add_executable(${name})
    target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main test_support ${ARGN})
    include(GoogleTest)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
  endif()
endmacro()
