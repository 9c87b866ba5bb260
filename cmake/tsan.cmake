# The ThreadSanitizer tree (-DORVELLA_TSAN=ON): the concurrency pieces, compiled from their
# sources, and their tests. The Qt libraries are not built with TSan and the subsystem libraries
# would drag them in: the first part uses no Qt at all, the second Qt Core only. The third part
# builds the subsystem libraries themselves with TSan for the threads that need all of them (the
# animation hold, the worship road).

enable_testing()
find_package(GTest REQUIRED)
find_package(Threads REQUIRED)
include(GoogleTest)

# A test binary of this tree: its sources, the library it tests and, optionally, a gtest filter
# for the tests it keeps out.
# With QT_MAIN the binary starts a QApplication first (tests that paint or lay out text) and runs
# in the other trees' test environment. SUPPRESSIONS names a file of reports to leave out.
function(orvella_tsan_tests name)
  cmake_parse_arguments(T "QT_MAIN" "LIBRARY;FILTER;SUPPRESSIONS" "SOURCES" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  set(env "TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1")
  if(T_SUPPRESSIONS)
    string(APPEND env ":suppressions=${T_SUPPRESSIONS}")
  endif()
  if(T_QT_MAIN)
    target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/qt_test_main.cpp)
    target_link_libraries(${name} PRIVATE ${T_LIBRARY} Qt6::Widgets GTest::gtest)
    list(APPEND env ${ORVELLA_TSAN_TEST_ENV})
  else()
    target_link_libraries(${name} PRIVATE ${T_LIBRARY} GTest::gtest_main GTest::gtest)
  endif()
  orvella_warnings(${name})
  orvella_batch(${name})
  set(filter "")
  if(T_FILTER)
    set(filter TEST_FILTER "${T_FILTER}")
  endif()
  string(REPLACE ";" "\\\\\\\;" env "${env}")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 ${filter}
    PROPERTIES ENVIRONMENT "${env}" TIMEOUT 300)
endfunction()

add_library(orvella_concurrency STATIC
  ${CMAKE_SOURCE_DIR}/platform/cpu_features.cpp
  ${CMAKE_SOURCE_DIR}/platform/step_counter.cpp
  ${CMAKE_SOURCE_DIR}/platform/threads.cpp
  ${CMAKE_SOURCE_DIR}/render/frame_queue.cpp
  ${CMAKE_SOURCE_DIR}/platform/render_pool.cpp
  # The playout output's frame clock and thread, with the manual sink that drives them.
  ${CMAKE_SOURCE_DIR}/playout/board_config.cpp
  ${CMAKE_SOURCE_DIR}/playout/canvas.cpp
  ${CMAKE_SOURCE_DIR}/playout/key_scale_avx2.cpp
  ${CMAKE_SOURCE_DIR}/playout/decklink_output.cpp
  ${CMAKE_SOURCE_DIR}/playout/frame_mailbox.cpp
  ${CMAKE_SOURCE_DIR}/playout/frame_signal.cpp
  ${CMAKE_SOURCE_DIR}/playout/frame_sink.cpp
  ${CMAKE_SOURCE_DIR}/playout/manual_sink.cpp
  ${CMAKE_SOURCE_DIR}/playout/output_clock.cpp
  ${CMAKE_SOURCE_DIR}/playout/video_mode.cpp)
target_include_directories(orvella_concurrency PUBLIC ${CMAKE_SOURCE_DIR})
# The canvas scales the key with AVX2 where the processor has it, as in the playout library.
set_source_files_properties(${CMAKE_SOURCE_DIR}/playout/key_scale_avx2.cpp PROPERTIES COMPILE_OPTIONS -mavx2
                            SKIP_PRECOMPILE_HEADERS ON)
target_link_libraries(orvella_concurrency PUBLIC Threads::Threads)
orvella_warnings(orvella_concurrency)

orvella_tsan_tests(tests_tsan LIBRARY orvella_concurrency SOURCES
  ${CMAKE_SOURCE_DIR}/tests/platform/step_counter_test.cpp
  ${CMAKE_SOURCE_DIR}/tests/platform/threads_test.cpp
  ${CMAKE_SOURCE_DIR}/tests/render/frame_queue_test.cpp
  ${CMAKE_SOURCE_DIR}/tests/platform/render_pool_test.cpp
  ${CMAKE_SOURCE_DIR}/tests/playout/playout_thread_test.cpp
  ${CMAKE_SOURCE_DIR}/tests/playout/frame_mailbox_test.cpp)

# The output effect, the board and the play engine, with the threads they start (band, animation,
# engine worker). Their headers hold QString (the board's mode name and file path), so this part
# links Qt Core only; no Qt object crosses a thread in the tests run here.
add_library(orvella_playout_tsan STATIC
  ${CMAKE_SOURCE_DIR}/playout/board.cpp
  ${CMAKE_SOURCE_DIR}/playout/effect.cpp
  ${CMAKE_SOURCE_DIR}/playout/effect_decklink.cpp
  ${CMAKE_SOURCE_DIR}/playout/effect_table.cpp
  ${CMAKE_SOURCE_DIR}/playout/effect_type.cpp
  ${CMAKE_SOURCE_DIR}/playout/hd_extreme.cpp
  ${CMAKE_SOURCE_DIR}/playout/hold_animation.cpp
  ${CMAKE_SOURCE_DIR}/playout/hold_blink.cpp
  ${CMAKE_SOURCE_DIR}/playout/play_engine.cpp
  ${CMAKE_SOURCE_DIR}/playout/roll_effect.cpp
  ${CMAKE_SOURCE_DIR}/playout/transition_generators.cpp
  ${CMAKE_SOURCE_DIR}/render/rect_i.cpp)
target_link_libraries(orvella_playout_tsan PUBLIC orvella_concurrency Qt6::Core)
# The board and the animation hold include render headers that declare functions on Qt Gui types
# (paths, images) they never call: Gui's headers are on the path, its library is not linked.
target_include_directories(orvella_playout_tsan PUBLIC $<TARGET_PROPERTY:Qt6::Gui,INTERFACE_INCLUDE_DIRECTORIES>)
orvella_warnings(orvella_playout_tsan)

# The roll through the software output stays out (see software_output_test.cpp): GStreamer
# synchronises its threads with futexes ThreadSanitizer cannot see.
orvella_tsan_tests(tests_tsan_playout LIBRARY orvella_playout_tsan
  FILTER "-RollCrawl.ARollReachesTheSoftwareOutputInOrder" SOURCES
  ${CMAKE_SOURCE_DIR}/tests/playout/effect_test.cpp
  ${CMAKE_SOURCE_DIR}/tests/playout/hold_blink_test.cpp
  ${CMAKE_SOURCE_DIR}/tests/playout/play_engine_test.cpp
  ${CMAKE_SOURCE_DIR}/tests/playout/play_engine_worship_keys_test.cpp
  ${CMAKE_SOURCE_DIR}/tests/playout/roll_crawl_test.cpp
  ${CMAKE_SOURCE_DIR}/tests/playout/manual_board.cpp
  ${CMAKE_SOURCE_DIR}/tests/playout/roll_page.cpp
  ${CMAKE_SOURCE_DIR}/tests/playout/transition_rig.cpp
  ${CMAKE_SOURCE_DIR}/tests/tsan/clock_lock.cpp
  ${CMAKE_SOURCE_DIR}/tests/tsan/outside_the_tree.cpp)
# Nothing here is a Qt class: keep Qt's code generators off these targets.
set_target_properties(orvella_concurrency tests_tsan orvella_playout_tsan tests_tsan_playout
  PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)

# The animation hold (frame players, image operations) and the worship road (text layout on the
# engine's thread) need the subsystem libraries whole: they are built here with TSan; Qt, FFmpeg,
# FreeType and fontconfig are not, and no object of theirs is shared between threads in these
# tests. The clock shim is linked in, as a preloaded one was when they first passed.
set(ORVELLA_TSAN_TEST_ENV
  "QT_QPA_PLATFORM=offscreen"
  "QT_ENABLE_HIGHDPI_SCALING=0"
  "ORVELLA_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
  "ORVELLA_FIXTURES=${CMAKE_SOURCE_DIR}/tests/fixtures"
  "GST_REGISTRY=${CMAKE_BINARY_DIR}/gst-registry.bin")
foreach(folder resources platform records pixel render objects project playout worship)
  add_subdirectory(${CMAKE_SOURCE_DIR}/${folder} ${CMAKE_BINARY_DIR}/${folder})
endforeach()
orvella_tsan_tests(tests_tsan_hold LIBRARY orvella_playout QT_MAIN SOURCES
  ${CMAKE_SOURCE_DIR}/tests/playout/hold_animation_test.cpp
  ${CMAKE_SOURCE_DIR}/tests/playout/transition_rig.cpp
  ${CMAKE_SOURCE_DIR}/tests/playout/manual_board.cpp
  ${CMAKE_SOURCE_DIR}/tests/tsan/clock_lock.cpp)
# The path gradient's rows, shaded in bands on the shared pool's threads. The bands' painters
# share Qt's own pool, whose locks the sanitizer cannot see; a race in our code is still reported.
orvella_tsan_tests(tests_tsan_brush LIBRARY orvella_platform QT_MAIN
  SUPPRESSIONS ${CMAKE_SOURCE_DIR}/tests/tsan/qt_thread_pool.supp SOURCES
  ${CMAKE_SOURCE_DIR}/tests/platform/brush_test.cpp)
orvella_tsan_tests(tests_tsan_worship LIBRARY orvella_worship QT_MAIN SOURCES
  ${CMAKE_SOURCE_DIR}/tests/worship/engine_worship_test.cpp
  ${CMAKE_SOURCE_DIR}/tests/worship/worship_schedule_lock_test.cpp
  ${CMAKE_SOURCE_DIR}/tests/tsan/clock_lock.cpp)
