#include "playout/decklink_output.h"

#include <algorithm>
#include <cstdio>

#include "playout/canvas.h"

using orvella::ColumnSpan;
using orvella::FrameInfo;
using orvella::OutputClock;
using orvella::Pacing;
using orvella::VideoMode;
using orvella::WaitResult;

namespace {

uint64_t packOrigin(int x, int y) {
  return static_cast<uint32_t>(orvella::wrapCanvas(x)) |
         (uint64_t{static_cast<uint32_t>(orvella::wrapCanvas(y))} << 32);
}

int originX(uint64_t packed) { return static_cast<int>(packed & 0xFFFFFFFFu); }
int originY(uint64_t packed) { return static_cast<int>(packed >> 32); }

// Where the field rows are read: bits 0-23 the origin of a field read in place, bit 24 set while
// it is, and a generation above, so a reader tells any change from none.
constexpr uint64_t kFieldInPlace = uint64_t{1} << 24;
constexpr uint64_t kFieldGeneration = uint64_t{1} << 32;

uint64_t nextFieldState(uint64_t state, bool inPlace, int x, int y) {
  const uint64_t generation = (state & ~(kFieldGeneration - 1)) + kFieldGeneration;
  if (!inPlace) return generation;
  return generation | kFieldInPlace | static_cast<uint64_t>(orvella::wrapCanvas(x)) |
         (static_cast<uint64_t>(orvella::wrapCanvas(y)) << 12);
}

bool fieldInPlace(uint64_t state) { return (state & kFieldInPlace) != 0; }
int fieldX(uint64_t state) { return static_cast<int>(state & 0xFFF); }
int fieldY(uint64_t state) { return static_cast<int>((state >> 12) & 0xFFF); }

}  // namespace

// Everything the playout thread touches, shared with it: a thread left running after its stop
// time-out keeps this alive on its own.
struct CDeckLinkOutput::Playout final : orvella::FrameSource {
  enum class Made { Frame, Skipped, Refused };

  uint32_t* canvas = nullptr;
  const VideoMode* mode = &orvella::defaultVideoMode();
  std::shared_ptr<orvella::FrameSink> sink;
  std::shared_ptr<OutputClock> clock;
  std::vector<uint32_t> field;
  // While the field is read in place: what the board saved into `field` before writing over it.
  orvella::SavedColumns saved;
  std::chrono::nanoseconds syncTimeout{0};
  OutputClock::Duration startTime{0};

  // One 64-bit word, so the playout never reads the x of one origin with the y of another.
  std::atomic<uint64_t> origin{0};
  std::atomic<uint64_t> fieldState{0};  // see nextFieldState; written by the effect's side only
  std::atomic<unsigned> keyLevel{255};
  std::atomic<int> fullFrame{0};
  std::atomic<bool> running{false};
  std::atomic<bool> failed{false};
  std::atomic<int64_t> frames{0};
  // When the next frame is cut from the canvas, on the output clock; kUnknown when not paced by it.
  static constexpr int64_t kUnknown = INT64_MIN;
  std::atomic<int64_t> nextCut{kUnknown};
  orvella::FrameSignal sync;

  bool produceFrame() override { return make(frames.load(std::memory_order_relaxed), clock->now()) != Made::Refused; }
  orvella::FrameSignal& frameClock() override { return sync; }

  void copyCanvasField(uint32_t* frame, int parity) const {
    const uint64_t o = origin.load(std::memory_order_relaxed);
    orvella::copyWindowRows(canvas, originX(o), originY(o), mode->width, mode->height,
                            parity == 0 ? 1 : 0, 2, frame);
  }

  void setField(bool inPlace, int x = 0, int y = 0) {
    fieldState.store(nextFieldState(fieldState.load(std::memory_order_relaxed), inPlace, x, y));
  }

  // The field rows read in place, with the columns the board saved.
  orvella::RowSource inPlaceField(uint64_t state) const {
    return {canvas, fieldX(state), fieldY(state), field.data(), &saved};
  }

  // Copies what of a field read in place is still on the canvas into the field buffer.
  void settleField() {
    const uint64_t state = fieldState.load(std::memory_order_relaxed);
    if (!fieldInPlace(state)) return;
    const int width = mode->width;
    for (int i = mode->fieldBufferParity(); i < mode->height; i += 2) {
      const orvella::ColumnSpan c = saved.get(i);
      const orvella::ColumnSpan around[2] = {{0, c.empty() ? width : c.first}, {c.empty() ? width : c.last, width}};
      for (const orvella::ColumnSpan& part : around)
        orvella::copyWindowColumns(canvas, fieldX(state), fieldY(state), width, i, part, field.data());
    }
    setField(false);
  }

  // Before the board writes canvas columns x..x+w-1 of rows y..y+h-1 (wrapped, sides 1 to 4096):
  // the field pixels it reaches, widened to one span a row, into the field buffer.
  void saveField(uint64_t state, int x, int y, int w, int h) {
    const int width = mode->width;
    const int height = mode->height;
    // The parts of [start, start + length) on the wrapped line that fall in [0, size).
    auto within = [](int start, int length, int size, ColumnSpan* parts) {
      int n = 0;
      if (start < size) parts[n++] = {start, std::min(start + length, size)};
      if (start + length > orvella::kCanvasSize) parts[n++] = {0, std::min(start + length - orvella::kCanvasSize, size)};
      return n;
    };
    ColumnSpan cols[2];
    const int colParts = within(orvella::wrapCanvas(x - fieldX(state)), w, width, cols);
    if (colParts == 0) return;
    const ColumnSpan& end = cols[colParts - 1];
    const ColumnSpan hull = {std::min(cols[0].first, end.first), std::max(cols[0].last, end.last)};
    ColumnSpan rows[2];
    const int rowParts = within(orvella::wrapCanvas(y - fieldY(state)), h, height, rows);
    const int parity = mode->fieldBufferParity();
    bool savedAny = false;
    for (int p = 0; p < rowParts; ++p) {
      for (int i = rows[p].first + ((rows[p].first & 1) != parity); i < rows[p].last; i += 2) {
        const ColumnSpan had = saved.get(i);
        if (!had.empty() && hull.first >= had.first && hull.last <= had.last) continue;
        // Pixels outside the span were never written since the refresh: the gap between the
        // span and the write is saved with it.
        const ColumnSpan now = had.empty() ? hull : ColumnSpan{std::min(had.first, hull.first), std::max(had.last, hull.last)};
        if (had.empty()) {
          orvella::copyWindowColumns(canvas, fieldX(state), fieldY(state), width, i, now, field.data());
        } else {
          orvella::copyWindowColumns(canvas, fieldX(state), fieldY(state), width, i, {now.first, had.first}, field.data());
          orvella::copyWindowColumns(canvas, fieldX(state), fieldY(state), width, i, {had.last, now.last}, field.data());
        }
        saved.set(i, now);
        savedAny = true;
      }
    }
    // The spans are seen before the write lands.
    if (savedAny) std::atomic_thread_fence(std::memory_order_seq_cst);
  }

  // The field rows of `frame` again, after the field was settled or refreshed while the frame
  // was assembled: the copy may have caught it half-written.
  void copyField(uint32_t* frame, int parity, unsigned level) const {
    const uint64_t state = fieldState.load(std::memory_order_acquire);
    if (fieldInPlace(state)) {
      orvella::copySourceRows(inPlaceField(state), mode->width, mode->height, parity, 2, frame, level);
    } else {
      orvella::copyFrameRows(field.data(), mode->width, mode->height, parity, 2, frame, level);
    }
  }

  void assemble(uint32_t* frame, FrameInfo& info) const {
    const int parity = info.fullFrame ? -1 : mode->fieldBufferParity();
    info.fieldParity = parity;
    // The key level is applied on the way: a second pass over the frame would read it all again.
    if (parity < 0) {
      orvella::copyWindowRows(canvas, info.originX, info.originY, mode->width, mode->height, 0, 1, frame,
                              info.keyLevel);
      return;
    }
    const uint64_t state = fieldState.load(std::memory_order_acquire);
    orvella::RowSource fieldRows;
    if (fieldInPlace(state)) {
      fieldRows = inPlaceField(state);
    } else {
      fieldRows.frame = field.data();
    }
    orvella::copyInterlacedRows(fieldRows, {canvas, info.originX, info.originY, nullptr}, parity, mode->width,
                                mode->height, frame, info.keyLevel);
    std::atomic_thread_fence(std::memory_order_acquire);
    if (fieldState.load(std::memory_order_relaxed) != state) copyField(frame, parity, info.keyLevel);
  }

  Made make(int64_t slot, OutputClock::Duration due) {
    uint32_t* frame = sink->acquireFrame();
    if (!frame) return Made::Skipped;
    FrameInfo info;
    info.index = frames.load(std::memory_order_relaxed);
    info.pts = mode->frameTime(slot);
    info.due = due;
    const uint64_t o = origin.load(std::memory_order_relaxed);
    info.originX = originX(o);
    info.originY = originY(o);
    info.keyLevel = keyLevel.load(std::memory_order_relaxed);
    info.fullFrame = fullFrame.load(std::memory_order_relaxed) != 0;
    assemble(frame, info);
    const bool handed = sink->submitFrame(info);
    sync.set();
    if (!handed) return Made::Refused;
    frames.fetch_add(1, std::memory_order_relaxed);
    if (failed.exchange(false, std::memory_order_relaxed))
      std::fprintf(stderr, "orvella: the output delivers frames again\n");
    return Made::Frame;
  }

  void markFailed(const char* why) {
    if (!failed.exchange(true, std::memory_order_relaxed))
      std::fprintf(stderr, "orvella: %s: the output is marked failed; the software clock paces the effects\n", why);
  }

  // The playout thread: one frame per slot of the output clock, or as fast as the device takes
  // them when its own clock paces the submits. On the output clock each frame is cut and handed
  // on cutLead() ahead, and the sink holds it until its slot: the time a cut takes, and a late
  // wake-up of this thread, never shift a frame on air.
  static void run(const std::shared_ptr<Playout>& p, const std::atomic<bool>& stop, orvella::Event& wake) {
    OutputClock& clock = *p->clock;
    clock.preparePacingThread();
    const VideoMode& m = *p->mode;
    const auto period = m.framePeriod();
    const auto lead = orvella::cutLead(period);
    const bool sinkPaced = p->sink->pacing() == Pacing::Sink;
    const OutputClock::Duration start = clock.now() + period;
    for (int64_t slot = 0; !stop.load(std::memory_order_relaxed);) {
      OutputClock::Duration due = clock.now();
      if (!sinkPaced) {
        due = start + m.frameTime(slot);
        p->nextCut.store((due - lead).count());
        const WaitResult r = clock.waitUntil(due - lead, wake);
        if (r == WaitResult::Closed || stop.load(std::memory_order_relaxed)) break;
        if (r == WaitResult::Signalled) continue;
        // A stalled machine drops the slots it missed rather than rushing them out.
        const auto behind = clock.now() - due;
        if (behind >= 2 * period) {
          slot += behind / period;
          continue;
        }
      }
      const Made made = p->make(slot, due);
      if (made == Made::Refused) {
        if (p->running.load(std::memory_order_relaxed)) p->markFailed("the output refused a frame");
        break;
      }
      if (made == Made::Skipped) {
        if (sinkPaced) {
          // No buffer from the device this round: ask again soon.
          if (clock.waitUntil(clock.now() + period / 4, wake) == WaitResult::Closed) break;
          continue;
        }
        // The software output drops the frame (nothing downstream took the last ones yet), but
        // its clock keeps the effects' pace.
        p->sync.set();
      }
      ++slot;
    }
  }
};

CDeckLinkOutput::CDeckLinkOutput() : playout_(std::make_shared<Playout>()), mode_(&orvella::defaultVideoMode()) {
  playout_->sync.close();  // nothing runs yet: waits return at once
}

CDeckLinkOutput::~CDeckLinkOutput() { Close(); }

int CDeckLinkOutput::Init(uint32_t* canvas, stBoardConfig* config, std::shared_ptr<orvella::FrameSink> sink,
                          orvella::PlayoutOptions options) {
  Close();
  playout_->canvas = canvas;
  config_ = config;
  sink_ = std::move(sink);
  clock_ = options.clock ? std::move(options.clock) : orvella::makeSteadyOutputClock();
  modeName_ = std::move(options.modeName);
  return Start();
}

int CDeckLinkOutput::Start() {
  Playout& p = *playout_;
  if (p.running.load()) return 1;
  if (threadLeft_) {
    std::fprintf(stderr, "orvella: the previous playout thread is still running; the output stays stopped\n");
    return 0;
  }
  if (!sink_ || !config_ || !p.canvas) return 0;
  bool replaced = false;
  mode_ = &orvella::resolveVideoMode(*config_, modeName_, &replaced);
  if (replaced)
    std::fprintf(stderr, "orvella: the configured frame size and rate match no output mode; playing %s\n", mode_->name);
  modeName_ = mode_->name;

  p.mode = mode_;
  p.sink = sink_;
  p.clock = clock_;
  p.field.assign(static_cast<size_t>(mode_->width) * mode_->height, 0);
  p.saved.resize(mode_->height);
  p.setField(false);
  p.frames.store(0);
  p.failed.store(false);
  p.syncTimeout = sink_->syncTimeout(*mode_);
  p.startTime = clock_->now();
  p.sync.reopen();
  std::string error;
  if (!sink_->start(*mode_, *config_, p, &error)) {
    std::fprintf(stderr, "orvella: the output cannot start: %s\n", error.c_str());
    p.sync.close();
    return 0;
  }
  p.nextCut.store(Playout::kUnknown);
  p.running.store(true);
  if (sink_->pacing() != Pacing::Driven) {
    std::shared_ptr<Playout> shared = playout_;
    if (!thread_.start([shared](const std::atomic<bool>& stop, orvella::Event& wake) { Playout::run(shared, stop, wake); })) {
      Stop();
      return 0;
    }
  }
  return 1;
}

void CDeckLinkOutput::Stop() {
  Playout& p = *playout_;
  p.running.store(false);
  p.sync.close();
  // A thread left running still owns the sink: it is never stopped under its feet.
  if (!sink_ || threadLeft_) return;
  sink_->interrupt();
  if (thread_.stop() == orvella::StopResult::Detached) {
    // The thread keeps its own share of the playout and the sink; the canvas stays with the board.
    threadLeft_ = true;
    auto fresh = std::make_shared<Playout>();
    fresh->canvas = p.canvas;
    fresh->origin.store(p.origin.load());
    fresh->keyLevel.store(p.keyLevel.load());
    fresh->sync.close();
    playout_ = std::move(fresh);
    return;
  }
  sink_->stop();
}

int CDeckLinkOutput::Restart() {
  Stop();
  return Start();
}

void CDeckLinkOutput::Close() {
  Stop();
  sink_.reset();
}

void CDeckLinkOutput::WaitForSync() {
  Playout& p = *playout_;
  if (!p.running.load(std::memory_order_relaxed)) return;
  if (!p.failed.load(std::memory_order_relaxed)) {
    if (p.sync.wait(p.syncTimeout) != WaitResult::TimedOut) return;
    p.markFailed("no frame within the time-out");
  }
  // The software clock: the next frame boundary of the output's time line.
  const auto period = mode_->framePeriod();
  const auto since = p.clock->now() - p.startTime;
  p.clock->sleepUntil(p.startTime + (since / period + 1) * period);
}

bool CDeckLinkOutput::roomBeforeNextFrame() const {
  const Playout& p = *playout_;
  if (!p.running.load(std::memory_order_relaxed) || p.failed.load(std::memory_order_relaxed)) return false;
  const int64_t cut = p.nextCut.load();
  // Past it the frame may be being cut; from then until the next slot is set the value is old.
  return cut != Playout::kUnknown && OutputClock::Duration(cut) - p.clock->now() >= copyRoom(*mode_);
}

void CDeckLinkOutput::WaitForSyncs() {
  for (int i = 0; i < 4; ++i) WaitForSync();
}

int CDeckLinkOutput::IsInterlaced() const { return mode_->interlaced() ? 1 : 0; }

void CDeckLinkOutput::SetOrigin(int x, int y) { playout_->origin.store(packOrigin(x, y), std::memory_order_relaxed); }

void CDeckLinkOutput::GetOrigin(int* x, int* y) const {
  const uint64_t o = playout_->origin.load(std::memory_order_relaxed);
  *x = originX(o);
  *y = originY(o);
}

void CDeckLinkOutput::SetKeyLevel(unsigned level) {
  playout_->keyLevel.store(std::min(level, 255u), std::memory_order_relaxed);
}

unsigned CDeckLinkOutput::GetKeyLevel() const { return playout_->keyLevel.load(std::memory_order_relaxed); }

void CDeckLinkOutput::Clear() {
  WaitForSync();
  if (playout_->canvas) {
    int x, y;
    GetOrigin(&x, &y);
    canvasWillChange(x, y, mode_->width, mode_->height);
    orvella::fillWindow(playout_->canvas, x, y, mode_->width, mode_->height, 0);
    if (IsInterlaced()) RefreshField();
  }
  WaitForSyncs();
}

void CDeckLinkOutput::RefreshField() {
  const int parity = mode_->fieldBufferParity();
  if (parity < 0 || !playout_->canvas || playout_->field.empty()) return;
  CopyCanvasField(playout_->field.data(), 1 - parity);
  playout_->setField(false);
}

void CDeckLinkOutput::refreshFieldInPlace() {
  if (mode_->fieldBufferParity() < 0 || !playout_->canvas || playout_->field.empty()) return;
  int x, y;
  GetOrigin(&x, &y);
  playout_->saved.clear();
  playout_->setField(true, x, y);
}

void CDeckLinkOutput::settleField() { playout_->settleField(); }

void CDeckLinkOutput::canvasWillChange(int x, int y, int width, int height) {
  Playout& p = *playout_;
  const uint64_t state = p.fieldState.load(std::memory_order_relaxed);
  if (!fieldInPlace(state) || width <= 0 || height <= 0) return;
  p.saveField(state, orvella::wrapCanvas(x), orvella::wrapCanvas(y), std::min(width, orvella::kCanvasSize),
              std::min(height, orvella::kCanvasSize));
}

void CDeckLinkOutput::CopyCanvasFrame(uint32_t* frame) const {
  if (!playout_->canvas) return;
  int x, y;
  GetOrigin(&x, &y);
  orvella::copyWindowRows(playout_->canvas, x, y, mode_->width, mode_->height, 0, 1, frame);
}

void CDeckLinkOutput::CopyCanvasField(uint32_t* frame, int parity) const {
  if (playout_->canvas) playout_->copyCanvasField(frame, parity & 1);
}

void CDeckLinkOutput::CopyFieldRows(uint32_t* frame, const uint32_t* field, int parity) const {
  orvella::copyFrameRows(field, mode_->width, mode_->height, parity & 1, 2, frame);
}

uint32_t* CDeckLinkOutput::GetFieldBuffer() {
  if (playout_->field.empty()) return nullptr;
  playout_->settleField();
  return playout_->field.data();
}

void CDeckLinkOutput::SetFullFrame(int on) { playout_->fullFrame.store(on ? 1 : 0, std::memory_order_relaxed); }

int CDeckLinkOutput::GetFullFrame() const { return playout_->fullFrame.load(std::memory_order_relaxed); }

orvella::OutputKind CDeckLinkOutput::outputKind() const {
  return isRunning() && sink_ ? sink_->kind() : orvella::OutputKind::None;
}

bool CDeckLinkOutput::isRunning() const { return playout_->running.load(std::memory_order_relaxed); }

bool CDeckLinkOutput::hasFailed() const { return playout_->failed.load(std::memory_order_relaxed); }

int64_t CDeckLinkOutput::frameCount() const { return playout_->frames.load(std::memory_order_relaxed); }
