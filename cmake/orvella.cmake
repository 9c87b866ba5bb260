# Shared helpers: one static library per source folder, warnings for our own code only.

function(orvella_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(ORVELLA_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# orvella_library(<folder> [DEPS targets...] [EXCLUDE regex...] [SOURCES extra...])
# Builds liborvella_<folder>.a from every .cpp directly in the folder.
function(orvella_library folder)
  cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE;SOURCES" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  foreach(ex ${ARG_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "${ex}")
  endforeach()
  list(APPEND sources ${ARG_SOURCES})
  if(sources)
    add_library(orvella_${folder} STATIC ${sources})
    target_include_directories(orvella_${folder} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(orvella_${folder} PUBLIC ${ARG_DEPS})
    orvella_warnings(orvella_${folder})
  else()
    # A folder with headers only (or nothing yet).
    add_library(orvella_${folder} INTERFACE)
    target_include_directories(orvella_${folder} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(orvella_${folder} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# orvella_test_dir(<folder> LIBS targets... [QT_MAIN])
# One GoogleTest binary tests_<folder> from tests/<folder>/*_test.cpp; every test runs as its own
# CTest test, so a test may change its environment (HOME, XDG_*) freely.
function(orvella_test_dir folder)
  cmake_parse_arguments(ARG "QT_MAIN" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${folder}/*.cpp)
  if(NOT sources)
    return()
  endif()
  set(target tests_${folder})
  add_executable(${target} ${sources})
  if(ARG_QT_MAIN)
    target_link_libraries(${target} PRIVATE orvella_test_support_qtmain)
  else()
    target_link_libraries(${target} PRIVATE GTest::gtest_main)
  endif()
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} orvella_test_support GTest::gtest GTest::gmock)
  orvella_warnings(${target})
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 300)
  # gtest_discover_tests (CMake 3.25) splits a list-valued property into separate arguments, so
  # only the first variable would be set: the environment comes from a script that ctest runs
  # after the discovered tests are added.
  set(env_script ${CMAKE_CURRENT_BINARY_DIR}/${target}_env.cmake)
  file(WRITE ${env_script} "if(${target}_TESTS)\n"
    "  set_tests_properties(\${${target}_TESTS} PROPERTIES ENVIRONMENT \"${ORVELLA_TEST_ENV}\")\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${env_script})
endfunction()
