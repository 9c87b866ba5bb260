#pragma once

// The worship road of the play engine: the schedule's items go to air page by page. Every wake-up
// of the engine's worker thread runs one step (PlayWorship): the page of the current item is laid
// out into buffer B and shown in the preview picture, taken to air with the item's in-transition,
// taken off with its out-transition, and the positions move on through the item's lines and
// through the schedule. Each step tells the play page what it did with a posted WM_WORSHIP_STATE.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include <QSize>

#include "records/attribute_records.h"
#include "worship/schedule_file.h"

class QPainter;
struct stPageEffect;
struct stWorshipSettings;

// Posted to the play page: wParam = item index << 16 | state, lParam as the state says.
inline constexpr uint32_t WM_WORSHIP_STATE = 0x0400 + 11;

namespace orvella {

// What the road needs of the play engine. PlayWorship and the selectors run with the engine's lock
// held (the engine sees to it). The state is also reset from the user-interface thread (Stop), so
// it is atomic.
class WorshipEngineSide {
 public:
  // The run flag; running is the run flag set and the quit flag clear.
  virtual bool runFlag() const = 0;
  virtual bool quitFlag() const = 0;
  virtual QSize outputSize() const = 0;
  // Output-sized premultiplied buffers; B has a painter over it.
  virtual uint32_t* bufferA() = 0;
  virtual uint32_t* bufferB() = 0;
  virtual QPainter* surfaceB() = 0;
  virtual void pixelAspect(float* sx, float* sy) const = 0;
  // Exchanges buffer B, with its drawing surface, for a spare of its size, so that the page after
  // the preview can be laid out ahead while B keeps the preview; false without a spare (then the
  // page is laid out at the take, as before).
  virtual bool swapBufferB() { return false; }
  // Runs the transition of phase 0 (in) or 2 (out) of the block, with no page.
  virtual void runEffect(const stPageEffect& effect, int phase) = 0;
  virtual void setMainFrameMode(int mode) = 0;
  // Posts, never sends.
  virtual void postWorshipState(uint32_t wParam, int32_t lParam) = 0;

 protected:
  ~WorshipEngineSide() = default;
};

// What the road reads of the play settings; the play page owns all of it. The schedule and the
// settings are read only under the road's schedule lock. The two pictures are thumbnail-sized and
// written only by the road.
struct WorshipPlayData {
  const Schedule* schedule = nullptr;
  const stWorshipSettings* settings = nullptr;
  uint32_t* previewPicture = nullptr;
  uint32_t* programPicture = nullptr;
  QSize thumbnailSize;
};

// Worship states.
inline constexpr int32_t kWorshipNothingPrepared = 0;
inline constexpr int32_t kWorshipPreviewWaiting = 1;
inline constexpr int32_t kWorshipPlayIn = 2;
inline constexpr int32_t kWorshipHold = 3;     // posted only: the in-transition is done
inline constexpr int32_t kWorshipOnAir = 6;
inline constexpr int32_t kWorshipOutDone = 7;  // posted only: the out-transition is done
inline constexpr int32_t kWorshipFinished = 8;

class WorshipPlayout {
 public:
  explicit WorshipPlayout(WorshipEngineSide* engine) : engine_(engine) {}

  // The settings the next steps read; the engine sets them when the play page starts it.
  void setPlayData(const WorshipPlayData& data);

  // The schedule lock. The play page holds it around every change to the schedule, to one of its
  // items or to the settings; the road holds it only while it copies from them (a page's lines,
  // an item's effect block and background path), never across a transition, a layout or a wait.
  void lockSchedule() const { scheduleLock_.lock(); }
  void unlockSchedule() const {
    ++scheduleChanges_;  // whatever the holder changed, a page laid out ahead is out of date
    scheduleLock_.unlock();
  }

  // Selectors; none changes the state or wakes the engine.
  void SelectItem(int item);
  void GotoLine(int line);
  // Hymns and gospel songs: the first line of section k, 0 to 19.
  void GotoMarker(int k);
  // Stop and the engine's reset put the road back to "nothing prepared".
  void ResetState() { state_ = kWorshipNothingPrepared; }

  // One step; the engine's lock is held.
  void PlayWorship();

  // Lays out and draws one page of the item into buffer B from firstLine; returns the line after
  // the last line on the page (firstLine when the item is not in the schedule).
  int LayoutWorshipPage(int item, int firstLine);
  // Appends the item's reference line, in the format of its first character, to text.
  static void AppendVerseReference(int mode, const WorshipDef* item, std::vector<stCharAttr>* text);
  // Buffer B: the item's background scaled to the output, else transparent black.
  void DrawWorshipBackground(const WorshipDef* item);
  // The lines of the item from firstLine that one page shows (in style block `style`), appended
  // to text; returns the line after the last one taken. Insert to Project cuts pages by it too.
  static int collectPageLines(const stWorshipSettings& settings, const WorshipDef& item, int style,
                              int firstLine, std::vector<stCharAttr>* text);

  int32_t state() const { return state_; }
  int currentItem() const { return currentItem_; }
  int nextItem() const { return nextItem_; }
  int nextLine() const { return nextLine_; }
  int firstLineOfCurrentPage() const { return firstLine_; }

 private:
  // An item's fixed fields and line count as the schedule held them at one instant.
  struct ItemCopy {
    stWorshipItem fields{};
    int32_t lineCount = 0;
    bool held = false;  // false: the item was not in the schedule
    uint64_t scheduleChanges = 0;  // the schedule's change count when it was copied
  };
  // The page after the preview, laid out into the spare buffer at the end of the step that left
  // the preview waiting, so the take finds it done instead of laying it out between the Enter
  // and the in-transition. Good only for the same item, first line and schedule.
  struct Ahead {
    bool ready = false;
    int item = -1;
    int firstLine = 0;
    int nextLine = 0;
    uint64_t scheduleChanges = 0;
    std::vector<uint32_t> preview;  // the page scaled to the preview picture's size
  };
  struct Pictures {
    uint32_t* preview = nullptr;
    uint32_t* program = nullptr;
    QSize size;
  };
  // Under the schedule lock: false when the item is not in the schedule (copy untouched).
  bool copyItem(int item, ItemCopy* copy) const;
  bool inSchedule(int item) const { return copyItem(item, nullptr); }
  Pictures pictures() const;
  // LayoutWorshipPage, with the item as it was when its lines were copied.
  int layoutPage(int item, int firstLine, ItemCopy* copy);
  void drawBackground(int32_t hasBackground, const QString& path);
  bool running() const { return engine_->runFlag() && !engine_->quitFlag(); }
  void post(int item, int32_t state, int32_t lParam);
  void previewFromB();
  void scaleB(uint32_t* into, QSize size);
  void prepare();
  void layOutAhead();
  // Makes the page laid out ahead buffer B when it is the one the take lays out.
  bool takeAhead(int item, int firstLine);
  // Each returns whether the road goes on at once with the next phase.
  bool takeToAir();
  bool playIn();
  void playOut();

  WorshipEngineSide* engine_;
  mutable std::mutex scheduleLock_;
  WorshipPlayData data_;  // under scheduleLock_
  mutable uint64_t scheduleChanges_ = 0;  // under scheduleLock_
  Ahead ahead_;
  std::atomic<int32_t> state_ = kWorshipNothingPrepared;
  int currentItem_ = -1;
  int nextItem_ = -1;
  int nextLine_ = 0;
  int linesCurrent_ = 0;
  int linesNext_ = 0;
  int firstLine_ = 0;
};

}  // namespace orvella
