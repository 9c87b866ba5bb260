/*
 * Ties the canvas, the stored settings and the playout output into one board. Open() allocates the
 * canvas first, since the output is given a pointer to it, then settles the settings and lets
 * startOutput() pick a sink; Close() undoes this in reverse, stopping the output before the canvas
 * goes. The drawing calls first announce the touched area to the output through willWrite() and
 * then hand the work to the canvas functions. What went wrong at the start is kept in
 * startNotice_, while a failure during play is asked of the output each time.
 */
#include "playout/hd_extreme.h"

#include <algorithm>
#include <cstdio>

#include "platform/strings.h"
#include "playout/board_ini.h"
#include "playout/canvas.h"
#include "render/geometry.h"

namespace orvella {

QString outputNoticeText(OutputNotice notice) {
  struct Text {
    const char* english;
    const char* korean;
    const char* chinese;
  };
  // Indexed by the value of OutputNotice, so the rows must keep the order of the enum: NoOutput is
  // 3 and takes the fourth row.
  static constexpr Text kTexts[] = {
      {"", "", ""},
      {"No DeckLink device found: playing to the software output.",
       "DeckLink 장치를 찾을 수 없어 소프트웨어 출력으로 송출합니다.",
       "未找到 DeckLink 设备，改用软件输出播出。"},
      {"The DeckLink device could not start: playing to the software output.",
       "DeckLink 장치를 시작할 수 없어 소프트웨어 출력으로 송출합니다.",
       "DeckLink 设备无法启动，改用软件输出播出。"},
      {"No video output could start.", "비디오 출력을 시작할 수 없습니다.", "无法启动视频输出。"},
      {"The video output stopped responding.", "비디오 출력이 응답하지 않습니다.", "视频输出没有响应。"},
  };
  const Text& t = kTexts[static_cast<int>(notice)];
  switch (uiLanguage()) {
    case kLanguageKorean: return QString::fromUtf8(t.korean);
    case kLanguageChinese: return QString::fromUtf8(t.chinese);
    default: return QString::fromUtf8(t.english);
  }
}

}  // namespace orvella

using orvella::OutputNotice;

// The clocks are filled in before Open() because it starts the output at once. Unless the setup
// gives the software sink its own clock, it shares the playout's, so due and arrival times can be
// compared.
IF_HDExtreme::IF_HDExtreme(orvella::BoardSetup setup) : setup_(std::move(setup)), config_(orvella::defaultBoardConfig()) {
  if (!setup_.clock) setup_.clock = orvella::makeSteadyOutputClock();
  if (!setup_.software.clock) setup_.software.clock = setup_.clock;
  Open();
}

IF_HDExtreme::~IF_HDExtreme() { Close(); }

void IF_HDExtreme::Open() {
  if (open_) return;
  canvas_ = orvella::allocateCanvas();
  if (!canvas_) return;
  open_ = 1;
  if (setup_.config) {
    config_ = *setup_.config;
  } else {
    orvella::OutputSettings stored;
    orvella::LoadBoardConfig(&config_, &stored);
    settings_ = stored;
  }
  // Comes after the load so that a given output setting wins over the stored one.
  if (setup_.output) settings_ = *setup_.output;
  startOutput();
  const OutputNotice notice = outputNotice();
  if (notice != OutputNotice::None)
    std::fprintf(stderr, "orvella: %s\n", orvella::outputNoticeText(notice).toLocal8Bit().constData());
}

void IF_HDExtreme::startOutput() {
  orvella::PlayoutOptions options;
  options.clock = setup_.clock;
  options.modeName = settings_.mode;
  // Each attempt passes a new sink to the same output_; a nonzero result from Init means it
  // started.
  auto start = [&](std::shared_ptr<orvella::FrameSink> sink) {
    return output_.Init(canvas_.get(), &config_, std::move(sink), options) != 0;
  };
  if (setup_.sink) {
    startNotice_ = start(setup_.sink) ? OutputNotice::None : OutputNotice::NoOutput;
    return;
  }
  startNotice_ = OutputNotice::None;
  // Any other choice goes straight to the software output and leaves the notice at None, since the
  // operator asked for it.
  if (settings_.choice == orvella::OutputChoice::Automatic) {
    const std::vector<orvella::DeckLinkDevice> devices =
        setup_.findDevices ? setup_.findDevices() : orvella::findDeckLinkDevices();
    if (!devices.empty()) {
      // The first device is always the one used; the record keeps its name for the lists.
      orvella::setBoardDeviceName(config_, devices.front().name);
      // When this fails, control runs on to the software output below with the notice already set.
      if (start(orvella::makeDeckLinkSink(devices.front()))) return;
      startNotice_ = OutputNotice::DeckLinkFailed;
    } else {
      startNotice_ = OutputNotice::NoDevice;
    }
  }
  orvella::SoftwareSinkOptions software = setup_.software;
  // Works on a copy, so the window stays in setup_ for a later Open() with the preview switched
  // on.
  if (!settings_.preview) software.window = nullptr;
  // Replaces an earlier DeckLinkFailed or NoDevice, as those texts promise that the software
  // output plays.
  if (!start(orvella::makeSoftwareSink(software))) startNotice_ = OutputNotice::NoOutput;
}

// May be called again, as the destructor does after an explicit Close(): open_ is 0 then, and the
// output is not closed nor the settings saved a second time.
void IF_HDExtreme::Close() {
  if (open_) {
    output_.Close();
    open_ = 0;
    // The mode the output reports replaces the requested one before saving, so the next Open()
    // asks for that mode.
    settings_.mode = output_.mode().name;
    if (!setup_.config && !orvella::SaveBoardConfig(config_, settings_))
      std::fprintf(stderr, "orvella: cannot write %s\n", orvella::boardIniPath().toLocal8Bit().constData());
  }
  // A playout thread left running may still read the canvas: it stays allocated then.
  if (output_.playoutThreadLeft()) static_cast<void>(canvas_.release());
  canvas_.reset();
}

int IF_HDExtreme::Configure() { return configure_ ? configure_(*this) : 0; }

OutputNotice IF_HDExtreme::outputNotice() const {
  if (!open_) return OutputNotice::None;
  // A failure during play hides the start notice only while the output runs; afterwards the start
  // notice shows again.
  if (output_.isRunning() && output_.hasFailed()) return OutputNotice::OutputFailed;
  return startNotice_;
}

void IF_HDExtreme::GetOutputSize(orvella::BoardSize* out, int) { *out = {config_.width, config_.height}; }

void IF_HDExtreme::GetPixelAspect(float* sx, float* sy, int format) {
  orvella::BoardSize size;
  GetOutputSize(&size, format);
  PixelAspectForHeight(size.cy, sx, sy);
}

// Pixels written to memory other than the board's canvas are not reported, as the output does not
// read them. The corners are 64-bit so that the callers can add offsets and sizes without
// overflowing int.
void IF_HDExtreme::willWrite(const uint32_t* canvas, int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  if (!canvas || canvas != canvas_.get()) return;
  auto span = [](int64_t a, int64_t b) {
    // Both ends count: 10 and 5 give 6 pixels. The cap keeps the result within int, and a span of
    // kCanvasSize already covers the whole axis.
    return static_cast<int>(std::min<int64_t>(std::max(a, b) - std::min(a, b) + 1, orvella::kCanvasSize));
  };
  output_.canvasWillChange(static_cast<int>(std::min(x1, x2) & orvella::kCanvasMask),
                           static_cast<int>(std::min(y1, y2) & orvella::kCanvasMask), span(x1, x2), span(y1, y2));
}

void IF_HDExtreme::CopyRect(int dstX, int dstY, uint32_t* canvas, int srcStride, int srcX, int srcY,
                            int width, int height, const uint32_t* src) {
  // An empty rectangle or a missing source announces nothing; for the rest, the last column is
  // dstX + width - 1, so 100 with width 50 ends at 149.
  if (width > 0 && height > 0 && src)
    willWrite(canvas, dstX, dstY, int64_t{dstX} + width - 1, int64_t{dstY} + height - 1);
  orvella::canvasCopyRect(canvas, dstX, dstY, src, srcStride, srcX, srcY, width, height);
}

void IF_HDExtreme::FillRect(int x, int y, uint32_t* canvas, int width, int height, uint32_t value) {
  if (width > 0 && height > 0) willWrite(canvas, x, y, int64_t{x} + width - 1, int64_t{y} + height - 1);
  orvella::canvasFillRect(canvas, x, y, width, height, value);
}

void IF_HDExtreme::CopyLine(int x1, int y1, int x2, int y2, uint32_t* canvas, int srcStride, int srcX,
                            int srcY, const uint32_t* src) {
  // The box between the two end points is announced, which for a slanted line is far more than its
  // pixels.
  if (src) willWrite(canvas, x1, y1, x2, y2);
  orvella::canvasCopyLine(canvas, x1, y1, x2, y2, src, srcStride, srcX, srcY);
}

void IF_HDExtreme::CopyLineOffset(int x1, int y1, int x2, int y2, int dx, int dy, uint32_t* canvas,
                                  int srcStride, const uint32_t* src) {
  // The offset moves the line on the canvas, so the announced corners must include it.
  if (src) willWrite(canvas, int64_t{x1} + dx, int64_t{y1} + dy, int64_t{x2} + dx, int64_t{y2} + dy);
  orvella::canvasCopyLineOffset(canvas, x1, y1, x2, y2, dx, dy, src, srcStride);
}

void IF_HDExtreme::FillLine(int x1, int y1, int x2, int y2, uint32_t* canvas, uint32_t value) {
  willWrite(canvas, x1, y1, x2, y2);
  orvella::canvasFillLine(canvas, x1, y1, x2, y2, value);
}

void IF_HDExtreme::FillLineOffset(int x1, int y1, int x2, int y2, int dx, int dy, uint32_t* canvas,
                                  uint32_t value) {
  willWrite(canvas, int64_t{x1} + dx, int64_t{y1} + dy, int64_t{x2} + dx, int64_t{y2} + dy);
  orvella::canvasFillLineOffset(canvas, x1, y1, x2, y2, dx, dy, value);
}
