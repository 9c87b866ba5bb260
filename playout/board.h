#pragma once

// The output board: the interface every output goes through, the channel an effect holds, the
// canvas operations (canvas.h) and the clock that paces the output (output_clock.h).

#include <cstdint>

#include <QString>

#include "playout/canvas.h"
#include "playout/output_clock.h"

class CDeckLinkOutput;

namespace orvella {

// A width and height (the framework's SIZE).
struct BoardSize {
  int32_t cx = 0;
  int32_t cy = 0;
  friend bool operator==(const BoardSize&, const BoardSize&) = default;
};

inline constexpr int kBoardTypeNone = -1;
inline constexpr int kBoardTypeDeckLink = 6;

}  // namespace orvella

// The board interface: 40 operations in this order. A pair of operations for channel 0 and
// channel 1 carries the channel-1 one with a "1" suffix.
class CGBoard {
 public:
  virtual ~CGBoard();
  virtual void Open() {}
  virtual void Close() {}
  virtual int IsOpen() { return 0; }
  virtual int GetBoardType() { return orvella::kBoardTypeNone; }
  virtual void Reserved5() {}
  // 1 when the configuration ended with OK after the keying or the video format changed.
  virtual int Configure() { return 0; }
  virtual void Reserved7() {}
  virtual void Reserved8() {}
  virtual void Reserved9(int) {}
  virtual uint32_t* GetCanvas(int /*channel*/) { return nullptr; }
  virtual int Reserved11() { return 0; }
  virtual int Reserved12() { return 0; }
  virtual void SetKeyLevel(unsigned /*level*/) {}
  virtual void SetKeyLevel1(unsigned /*level*/) {}
  // Waits for one frame of the output clock (bounded: a dead output never hangs the caller).
  virtual void WaitVSync() {}
  virtual void WaitVSync1() {}
  virtual void WaitFrame() { WaitVSync(); WaitVSync(); }
  virtual void WaitFrame1() { WaitVSync1(); WaitVSync1(); }
  virtual void InitHardware() {}
  virtual void Clear() {}
  virtual void Clear1() {}
  virtual void GetCanvasSize(orvella::BoardSize* out) { *out = {}; }
  virtual void GetOutputSize(orvella::BoardSize* out, int /*format*/) { *out = {}; }
  // By the height of GetOutputSize(1): "NTSC %d x %d", "PAL %d x %d", "HD %d x %d" or empty.
  virtual void GetModeName(QString* out);
  virtual void GetPixelAspect(float* sx, float* sy, int /*format*/) { *sx = 1.0f; *sy = 1.0f; }
  virtual void SetOrigin(int /*x*/, int /*y*/) {}
  virtual void SetOrigin1(int /*x*/, int /*y*/) {}
  virtual void GetOrigin(int* /*x*/, int* /*y*/) {}
  virtual void GetOrigin1(int* /*x*/, int* /*y*/) {}
  virtual void Reserved30(int, int, int, int) {}
  virtual void Reserved31(int, int, int, int) {}
  // Canvas operations: every canvas write wraps at 4096 in both directions. srcStride is the
  // source row length in pixels. A null canvas writes nothing.
  virtual void CopyRect(int /*dstX*/, int /*dstY*/, uint32_t* /*canvas*/, int /*srcStride*/,
                        int /*srcX*/, int /*srcY*/, int /*width*/, int /*height*/,
                        const uint32_t* /*src*/) {}
  virtual void FillRect(int /*x*/, int /*y*/, uint32_t* /*canvas*/, int /*width*/, int /*height*/,
                        uint32_t /*value*/) {}
  // Axis-aligned lines only, first endpoint to second: reversed or diagonal lines write nothing.
  virtual void CopyLine(int /*x1*/, int /*y1*/, int /*x2*/, int /*y2*/, uint32_t* /*canvas*/,
                        int /*srcStride*/, int /*srcX*/, int /*srcY*/, const uint32_t* /*src*/) {}
  // Any line (endpoints put in order, Bresenham for diagonals): source pixel (x, y) goes to
  // canvas pixel (x + dx, y + dy).
  virtual void CopyLineOffset(int /*x1*/, int /*y1*/, int /*x2*/, int /*y2*/, int /*dx*/, int /*dy*/,
                              uint32_t* /*canvas*/, int /*srcStride*/, const uint32_t* /*src*/) {}
  virtual void FillLine(int /*x1*/, int /*y1*/, int /*x2*/, int /*y2*/, uint32_t* /*canvas*/,
                        uint32_t /*value*/) {}
  virtual void FillLineOffset(int /*x1*/, int /*y1*/, int /*x2*/, int /*y2*/, int /*dx*/, int /*dy*/,
                              uint32_t* /*canvas*/, uint32_t /*value*/) {}
  virtual void Reserved38(int, int) {}
  virtual CDeckLinkOutput* GetPlayoutDevice() { return nullptr; }
};

// Binds a board to one channel (0 or 1) and that channel's canvas. Any other channel value makes
// the channel calls do nothing; the canvas calls need the cached canvas (channel 1 on the DeckLink
// board has none, so they write nothing there).
class CBoardChannel {
 public:
  CBoardChannel(int channel, CGBoard* board);

  void SetKeyLevel(unsigned level);
  void WaitVSync();
  void SetOrigin(int x, int y);
  void GetOrigin(int* x, int* y);
  void Clear();

  void CopyRect(int dstX, int dstY, int srcStride, int srcX, int srcY, int width, int height,
                const uint32_t* src);
  void FillRect(int x, int y, int width, int height, uint32_t value);
  void CopyLine(int x1, int y1, int x2, int y2, int srcStride, int srcX, int srcY, const uint32_t* src);
  void CopyLineOffset(int x1, int y1, int x2, int y2, int dx, int dy, int srcStride, const uint32_t* src);
  void FillLine(int x1, int y1, int x2, int y2, uint32_t value);
  void FillLineOffset(int x1, int y1, int x2, int y2, int dx, int dy, uint32_t value);

  CGBoard* board() const { return board_; }
  int channel() const { return channel_; }
  uint32_t* canvas() const { return canvas_; }

 private:
  CGBoard* board_;
  int channel_;
  uint32_t* canvas_;
};
