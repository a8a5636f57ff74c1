# zv_add_library(NAME DIR [DEPS ...] [PRIVATE_DEPS ...])
# One static library per layer: every .cpp below src/DIR belongs to it.
function(zv_add_library name dir)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${ZV_ROOT}/src/${dir}/*.cpp)
  if(NOT sources)
    # A layer that has no sources yet is an interface library over its deps.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${ZV_ROOT}/src)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${ZV_ROOT}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE zv_warnings ${ARG_PRIVATE_DEPS})
  if(ZV_UNITY)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
  endif()
endfunction()

# zv_add_test(NAME DIR DEPS ...): one test program per layer, from tests/DIR.
function(zv_add_test name dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${ZV_ROOT}/tests/${dir}/*.cpp)
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARGN} zv_testsupport GTest::gtest GTest::gtest_main zv_warnings)
  # g++ 12 reports moved-from std::variant<std::string, ...> temporaries as
  # "maybe uninitialized" once optimised; the tests build values that way all over.
  target_compile_options(${name} PRIVATE -Wno-maybe-uninitialized)
  if(ZV_UNITY)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
  endif()
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1 WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy;ZV_HEADLESS=1")
endfunction()
