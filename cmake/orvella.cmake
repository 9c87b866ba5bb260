# Shared helpers: one static library per source folder, warnings for our own code only.

function(orvella_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(ORVELLA_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# orvella_batch(<target>): with ORVELLA_UNITY, the target's files compile eight to a unit: the
# templates and inline functions the files share (GoogleTest's assertions, Qt's containers) are
# instantiated and compiled, with the sanitizers' checks, once a unit instead of once a file. Names
# at file scope (an anonymous namespace included) must then differ between the files of a target.
function(orvella_batch target)
  if(ORVELLA_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  endif()
endfunction()

# orvella_precompile(<target> [CORE] [GUI] [WIDGETS] [GTEST]): with ORVELLA_PCH, the heavy
# headers a target's files share are parsed once for the target instead of once per file.
function(orvella_precompile target)
  if(NOT ORVELLA_PCH)
    return()
  endif()
  cmake_parse_arguments(ARG "CORE;GUI;WIDGETS;GTEST" "" "" ${ARGN})
  set(headers <algorithm> <functional> <memory> <string> <vector>)
  if(ARG_GTEST)
    list(APPEND headers <gtest/gtest.h>)
  endif()
  if(ARG_CORE OR ARG_GUI OR ARG_WIDGETS)
    list(APPEND headers <QByteArray> <QDir> <QFile> <QObject> <QString> <QStringList>)
  endif()
  if(ARG_GUI OR ARG_WIDGETS)
    list(APPEND headers <QColor> <QImage> <QPainter> <QPainterPath>)
  endif()
  if(ARG_WIDGETS)
    list(APPEND headers <QApplication> <QWidget>)
  endif()
  target_precompile_headers(${target} PRIVATE ${headers})
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # Lets ccache see the precompiled header in its preprocessed form.
    target_compile_options(${target} PRIVATE -fpch-preprocess)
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
    # The string headers are generated: moc sees them once they are there.
    if(TARGET orvella_i18n)
      set_property(TARGET orvella_${folder} APPEND PROPERTY AUTOGEN_TARGET_DEPENDS orvella_i18n)
    endif()
  else()
    # A folder with headers only (or nothing yet).
    add_library(orvella_${folder} INTERFACE)
    target_include_directories(orvella_${folder} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(orvella_${folder} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# The CTest entries of a test binary: its tests split into shards of about kTestsPerShard by
# GoogleTest's own sharding (GTEST_TOTAL_SHARDS, GTEST_SHARD_INDEX), each shard a process and an
# entry <target>/<index>. A sanitized process costs half a second to start and end (loading,
# registering and, at exit, scanning its globals for leaks) where most tests take a tenth of that,
# so a process per test spent most of the test run starting processes. A test restores what it
# changes in the process (TempHome puts HOME and XDG_* back); GTEST_FILTER in the environment
# still picks tests, and a shard's output names each failed test.
function(orvella_test_shards target env)
  set(kTestsPerShard 12)
  set(count 0)
  foreach(source ${ARGN})
    file(STRINGS ${source} cases REGEX "^(TEST|TEST_F|TEST_P|TYPED_TEST)\\(")
    list(LENGTH cases n)
    math(EXPR count "${count} + ${n}")
  endforeach()
  math(EXPR shards "(${count} + ${kTestsPerShard} - 1) / ${kTestsPerShard}")
  if(shards LESS 1)
    set(shards 1)
  endif()
  math(EXPR last "${shards} - 1")
  foreach(i RANGE ${last})
    add_test(NAME ${target}/${i} COMMAND ${target})
    set_tests_properties(${target}/${i} PROPERTIES TIMEOUT 900
      ENVIRONMENT "${env};GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${i}")
  endforeach()
endfunction()

# orvella_test_dir(<folder> LIBS targets... [GUI_MAIN | WIDGETS_MAIN] [SOURCES extra...])
# One GoogleTest binary tests_<folder> from tests/<folder>/*.cpp (and the extra sources), run in
# shards (orvella_test_shards).
# GUI_MAIN makes a QGuiApplication first, WIDGETS_MAIN a QApplication (only for the folders that
# may use widgets).
function(orvella_test_dir folder)
  cmake_parse_arguments(ARG "GUI_MAIN;WIDGETS_MAIN" "" "LIBS;SOURCES" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${folder}/*.cpp)
  if(NOT sources)
    return()
  endif()
  set(target tests_${folder})
  add_executable(${target} ${sources} ${ARG_SOURCES})
  if(ARG_WIDGETS_MAIN)
    target_link_libraries(${target} PRIVATE orvella_test_support_widgets_main)
  elseif(ARG_GUI_MAIN)
    target_link_libraries(${target} PRIVATE orvella_test_support_gui_main)
  else()
    target_link_libraries(${target} PRIVATE GTest::gtest_main)
  endif()
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} orvella_test_support GTest::gtest GTest::gmock)
  orvella_warnings(${target})
  # A batch parses its headers once already: a precompiled header saves a batch less than the
  # header itself costs to build, so only a tree that compiles file by file takes one.
  if(ORVELLA_UNITY)
    orvella_batch(${target})
  elseif(ARG_WIDGETS_MAIN)
    orvella_precompile(${target} GTEST WIDGETS)
  elseif(ARG_GUI_MAIN)
    orvella_precompile(${target} GTEST GUI)
  else()
    orvella_precompile(${target} GTEST)
  endif()
  orvella_test_shards(${target} "${ORVELLA_TEST_ENV}" ${sources})
endfunction()
