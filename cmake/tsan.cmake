# The ThreadSanitizer tree (-DORVELLA_TSAN=ON): only the plain C++ concurrency pieces, compiled
# from their sources, and their tests. No Qt: the Qt libraries are not built with TSan, and the
# subsystem libraries would drag them in.

enable_testing()
find_package(GTest REQUIRED)
find_package(Threads REQUIRED)
include(GoogleTest)

add_library(orvella_concurrency STATIC
  ${CMAKE_SOURCE_DIR}/platform/threads.cpp
  ${CMAKE_SOURCE_DIR}/render/frame_queue.cpp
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

add_executable(tests_tsan
  ${CMAKE_SOURCE_DIR}/tests/platform/threads_test.cpp
  ${CMAKE_SOURCE_DIR}/tests/render/frame_queue_test.cpp
  ${CMAKE_SOURCE_DIR}/tests/playout/playout_thread_test.cpp)
target_link_libraries(tests_tsan PRIVATE orvella_concurrency GTest::gtest_main GTest::gtest)
orvella_warnings(tests_tsan)
gtest_discover_tests(tests_tsan DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
  PROPERTIES ENVIRONMENT "TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1" TIMEOUT 300)
# Nothing here is a Qt class: keep Qt's code generators off these targets.
set_target_properties(orvella_concurrency tests_tsan PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
