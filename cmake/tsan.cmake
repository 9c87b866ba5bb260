# The ThreadSanitizer tree (-DORVELLA_TSAN=ON): the concurrency pieces, compiled from their
# sources, and their tests. The Qt libraries are not built with TSan and the subsystem libraries
# would drag them in: the first part uses no Qt at all, the second Qt Core only.

enable_testing()
find_package(GTest REQUIRED)
find_package(Threads REQUIRED)
include(GoogleTest)

# A test binary of this tree: its sources, the library it tests and, optionally, a gtest filter
# for the tests it keeps out.
function(orvella_tsan_tests name)
  cmake_parse_arguments(T "" "LIBRARY;FILTER" "SOURCES" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBRARY} GTest::gtest_main GTest::gtest)
  orvella_warnings(${name})
  set(filter "")
  if(T_FILTER)
    set(filter TEST_FILTER "${T_FILTER}")
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 ${filter}
    PROPERTIES ENVIRONMENT "TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1" TIMEOUT 300)
endfunction()

add_library(orvella_concurrency STATIC
  ${CMAKE_SOURCE_DIR}/platform/threads.cpp
  ${CMAKE_SOURCE_DIR}/render/frame_queue.cpp
  ${CMAKE_SOURCE_DIR}/render/render_pool.cpp
  # The playout output's frame clock and thread, with the manual sink that drives them.
  ${CMAKE_SOURCE_DIR}/playout/board_config.cpp
  ${CMAKE_SOURCE_DIR}/playout/canvas.cpp
  ${CMAKE_SOURCE_DIR}/playout/decklink_output.cpp
  ${CMAKE_SOURCE_DIR}/playout/frame_signal.cpp
  ${CMAKE_SOURCE_DIR}/playout/frame_sink.cpp
  ${CMAKE_SOURCE_DIR}/playout/manual_sink.cpp
  ${CMAKE_SOURCE_DIR}/playout/output_clock.cpp
  ${CMAKE_SOURCE_DIR}/playout/video_mode.cpp)
target_include_directories(orvella_concurrency PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(orvella_concurrency PUBLIC Threads::Threads)
orvella_warnings(orvella_concurrency)

orvella_tsan_tests(tests_tsan LIBRARY orvella_concurrency SOURCES
  ${CMAKE_SOURCE_DIR}/tests/platform/threads_test.cpp
  ${CMAKE_SOURCE_DIR}/tests/render/frame_queue_test.cpp
  ${CMAKE_SOURCE_DIR}/tests/render/render_pool_test.cpp
  ${CMAKE_SOURCE_DIR}/tests/playout/playout_thread_test.cpp)

# The output effect, the board and the play engine, with the threads they start (band, animation,
# engine worker). Their headers hold QString (the board's mode name and file path), so this part
# links Qt Core only; no Qt object crosses a thread in the tests run here.
add_library(orvella_playout_tsan STATIC
  ${CMAKE_SOURCE_DIR}/playout/board.cpp
  ${CMAKE_SOURCE_DIR}/playout/effect.cpp
  ${CMAKE_SOURCE_DIR}/playout/effect_decklink.cpp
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

# The animation hold's own test needs the frame players and the image operations (FFmpeg, Qt Gui):
# it runs in the other trees only. The roll through the software output does too: GStreamer
# synchronises its threads with futexes ThreadSanitizer cannot see.
orvella_tsan_tests(tests_tsan_playout LIBRARY orvella_playout_tsan
  FILTER "-RollCrawl.ARollReachesTheSoftwareOutputInOrder" SOURCES
  ${CMAKE_SOURCE_DIR}/tests/playout/effect_test.cpp
  ${CMAKE_SOURCE_DIR}/tests/playout/hold_blink_test.cpp
  ${CMAKE_SOURCE_DIR}/tests/playout/play_engine_test.cpp
  ${CMAKE_SOURCE_DIR}/tests/playout/roll_crawl_test.cpp
  ${CMAKE_SOURCE_DIR}/tests/playout/manual_board.cpp
  ${CMAKE_SOURCE_DIR}/tests/playout/roll_page.cpp
  ${CMAKE_SOURCE_DIR}/tests/playout/transition_rig.cpp
  ${CMAKE_SOURCE_DIR}/tests/tsan/clock_lock.cpp
  ${CMAKE_SOURCE_DIR}/tests/tsan/outside_the_tree.cpp)
# Nothing here is a Qt class: keep Qt's code generators off these targets.
set_target_properties(orvella_concurrency tests_tsan orvella_playout_tsan tests_tsan_playout
  PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
