#pragma once

// The playout output the board embeds: it cuts the output window out of the canvas once per
// frame, builds interlaced frames from the canvas and a field buffer, applies the key level,
// hands the frame to its sink (DeckLink, software or manual) and sets the frame clock, the
// "Sync Event" every effect paces itself on. Plain C++.
//
// Frames are top-down. On an interlaced mode the rows of the field shown first in time come from
// the field buffer (the canvas as it was at the last RefreshField) and the other rows from the
// canvas as it is now: on 1080i and PAL the even rows from the field buffer, on NTSC the odd ones.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/threads.h"
#include "playout/board_config.h"
#include "playout/frame_sink.h"
#include "playout/output_clock.h"
#include "playout/video_mode.h"

namespace orvella {

struct PlayoutOptions {
  std::shared_ptr<OutputClock> clock;  // null: the steady clock
  std::string modeName;                // the mode stored beside the record, to tell 1080p25 from 1080i50
};

}  // namespace orvella

class CDeckLinkOutput {
 public:
  CDeckLinkOutput();
  ~CDeckLinkOutput();  // Close
  CDeckLinkOutput(const CDeckLinkOutput&) = delete;
  CDeckLinkOutput& operator=(const CDeckLinkOutput&) = delete;

  // Stores the canvas and the board's record (both stay the board's), resolves the video mode
  // (the record is rewritten to the mode that plays when it names none) and starts the sink.
  // 1 when the output runs; 0 when it cannot, and then nothing runs and every wait returns at once.
  int Init(uint32_t* canvas, stBoardConfig* config, std::shared_ptr<orvella::FrameSink> sink,
           orvella::PlayoutOptions options = {});
  // Frame counter 0, a zeroed field buffer, the frame clock opened and the sink and its playout
  // thread started. 1 on success.
  int Start();
  // Stops the playout thread (bounded) and the sink; waiters on the frame clock wake at once.
  void Stop();
  // Stop, the mode resolved again from the record, Start.
  int Restart();
  // The mode the next Start plays when the record agrees with it (1080p25 and 1080i50 share their
  // numbers, so the record alone cannot tell them apart).
  void setModeName(std::string name) { modeName_ = std::move(name); }
  // Stop and let go of the sink.
  void Close();

  // One frame of the output clock. Bounded: after about four frames without one the output is
  // marked failed and the wait, and later ones, pace on the software clock instead. At once when
  // no output runs.
  void WaitForSync();
  void WaitForSyncs();  // four of them
  // Whether the playout thread, pacing frames on the output clock, will not start cutting a
  // frame from the canvas for at least copyRoom(): a page copied now is whole in the next frame,
  // with no wait for a sync. False whenever that is not known (a device or a test drives the
  // frames, no output runs, a frame is being cut now).
  bool roomBeforeNextFrame() const;
  // An eighth of a frame: some times what copying a whole 1080 page and its field takes. A take
  // that comes closer to a cut waits a frame more, so every part of it is a part of the mean take.
  static std::chrono::nanoseconds copyRoom(const orvella::VideoMode& mode) { return mode.framePeriod() / 8; }

  int IsInterlaced() const;
  void SetOrigin(int x, int y);  // each taken modulo 4096
  void GetOrigin(int* x, int* y) const;
  void SetKeyLevel(unsigned level);  // min(level, 255), applied to every frame from the next one
  unsigned GetKeyLevel() const;
  // One sync, the window set to 0 (and the field buffer refreshed when interlaced), four syncs.
  void Clear();
  // Copies into the field buffer exactly the rows the playout takes from it.
  void RefreshField();
  // RefreshField without the copy, for a caller that changes the canvas only through the board
  // until settleField: the playout reads the field rows from the canvas at the present origin,
  // and each board write that reaches them first copies the field pixels it will cover into the
  // field buffer. A slice of a transition pays for its own pixels only; a roll writes outside the
  // window and pays nothing.
  void refreshFieldInPlace();
  // Copies a field still read in place into the field buffer; nothing otherwise.
  void settleField();
  // The board calls this before it writes the canvas rectangle (wrapped; sides up to 4096).
  void canvasWillChange(int x, int y, int width, int height);

  // The copies, top-down. CopyCanvasField takes the window rows i with i % 2 != parity;
  // CopyFieldRows the rows r with r % 2 == parity from the field buffer `field`.
  void CopyCanvasFrame(uint32_t* frame) const;
  void CopyCanvasField(uint32_t* frame, int parity) const;
  void CopyFieldRows(uint32_t* frame, const uint32_t* field, int parity) const;

  // Width x height pixels, top-down; null before Start. Settles the field first.
  uint32_t* GetFieldBuffer();
  // While set every frame is cut whole from the canvas, even on interlaced modes.
  void SetFullFrame(int on);
  int GetFullFrame() const;

  // What plays.
  const orvella::VideoMode& mode() const { return *mode_; }
  orvella::OutputKind outputKind() const;
  bool isRunning() const;
  // Set when a wait timed out or the sink refused a frame; cleared when frames flow again.
  bool hasFailed() const;
  int64_t frameCount() const;
  // True when a playout thread did not stop within its time-out and was left running: whatever
  // it may touch (the canvas) must then stay allocated.
  bool playoutThreadLeft() const { return threadLeft_; }

 private:
  struct Playout;

  std::shared_ptr<Playout> playout_;
  orvella::StoppableThread thread_{"playout"};
  stBoardConfig* config_ = nullptr;
  const orvella::VideoMode* mode_;
  std::shared_ptr<orvella::FrameSink> sink_;
  std::shared_ptr<orvella::OutputClock> clock_;
  std::string modeName_;
  bool threadLeft_ = false;
};
