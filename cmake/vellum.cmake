# Adds each listed folder that has a CMakeLists.txt, so a unit joins the
# build by giving its folder one.
macro(vellum_subdirectories)
  foreach(dir ${ARGN})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endmacro()

# A GoogleTest program made of the test files that units add to it.
macro(vellum_test_program name)
  if(GTest_FOUND AND NOT TARGET ${name})
    add_executable(${name})
    target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main test_support ${ARGN})
    include(GoogleTest)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
  endif()
endmacro()
