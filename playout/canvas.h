#pragma once

// The board's canvas: 4096 x 4096 words addressed with wrap-around in both directions, each
// pixel B, G, R, A from the lowest byte (read as 0xAARRGGBB). Every write below goes through the
// wrap rule, so nothing ever lands outside the canvas. Plain C++: the playout thread's code.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "playout/saved_columns.h"

namespace orvella {

inline constexpr int32_t kCanvasSize = 4096;
inline constexpr uint32_t kCanvasMask = 4095;
inline constexpr size_t kCanvasWords = size_t{4096} * 4096;

// The canvas memory: kCanvasWords zeroed words, on 2 MiB pages where the system grants them. A
// window row starts every 16 KiB, so on 4 KiB pages each row read costs its own TLB entries.
struct CanvasFree {
  void operator()(uint32_t* words) const;
};
using CanvasMemory = std::unique_ptr<uint32_t[], CanvasFree>;
// Null when memory runs out.
CanvasMemory allocateCanvas();

// A coordinate taken into 0..4095 (so -1 gives 4095, 4100 gives 4).
constexpr int32_t wrapCanvas(int32_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v) & kCanvasMask); }

// The word index of canvas pixel (x, y), both coordinates wrapped.
constexpr size_t canvasIndex(int32_t x, int32_t y) {
  return (static_cast<size_t>(wrapCanvas(y)) << 12) | static_cast<size_t>(wrapCanvas(x));
}

// Canvas pixel (dstX + c, dstY + r) = src[(srcY + r) * srcStride + srcX + c], rows top to bottom,
// left to right (so where a block wider or taller than the canvas overlaps itself, the later
// pixel stays). Nothing for a width or height of 0 or less.
void canvasCopyRect(uint32_t* canvas, int dstX, int dstY, const uint32_t* src, int srcStride,
                    int srcX, int srcY, int width, int height);
void canvasFillRect(uint32_t* canvas, int x, int y, int width, int height, uint32_t value);

// Axis-aligned lines from the first endpoint to the second, never swapped: a reversed or diagonal
// line writes nothing. The source starts at src[srcY * srcStride + srcX] and moves one row down
// (vertical) or one pixel right (horizontal) per pixel.
void canvasCopyLine(uint32_t* canvas, int x1, int y1, int x2, int y2, const uint32_t* src,
                    int srcStride, int srcX, int srcY);
void canvasFillLine(uint32_t* canvas, int x1, int y1, int x2, int y2, uint32_t value);

// Any line, endpoints put in order; a diagonal one by Bresenham (error 2ay - ax, "error <= 0"
// keeps the minor coordinate), both ends plotted. Source pixel (x, y), src[y * srcStride + x],
// goes to canvas pixel (x + dx, y + dy).
void canvasCopyLineOffset(uint32_t* canvas, int x1, int y1, int x2, int y2, int dx, int dy,
                          const uint32_t* src, int srcStride);
void canvasFillLineOffset(uint32_t* canvas, int x1, int y1, int x2, int y2, int dx, int dy,
                          uint32_t value);

// The output window: width x height canvas pixels from (originX, originY), wrapped, top-down.
// Copies window rows firstRow, firstRow + rowStep, ... (below height) to the same rows of `frame`
// (row length `width`). rowStep 1 is the whole window, 2 one field. Below 255 the key level is
// applied on the way, as applyKeyLevel would after the copy.
void copyWindowRows(const uint32_t* canvas, int originX, int originY, int width, int height,
                    int firstRow, int rowStep, uint32_t* frame, unsigned keyLevel = 255);
// The same rows from another frame-shaped buffer (the field buffer).
void copyFrameRows(const uint32_t* from, int width, int height, int firstRow, int rowStep,
                   uint32_t* frame, unsigned keyLevel = 255);

// Where rows of an interlaced frame come from: the window at (x, y) of `canvas`, or, when
// only `frame` is set, the same rows of that frame-shaped buffer. With both and `saved`, a field
// read in place: per row the saved columns from `frame`, the others from the window.
struct RowSource {
  const uint32_t* canvas = nullptr;
  int x = 0;
  int y = 0;
  const uint32_t* frame = nullptr;
  const SavedColumns* saved = nullptr;
};
// Rows firstRow, firstRow + rowStep, ... (below height) of `source` into the same rows of
// `frame`, the key level applied as copyWindowRows does.
void copySourceRows(const RowSource& source, int width, int height, int firstRow, int rowStep,
                    uint32_t* frame, unsigned keyLevel = 255);
// Columns of window row `row` into the same columns of that row of `frame`.
void copyWindowColumns(const uint32_t* canvas, int originX, int originY, int width, int row,
                       ColumnSpan columns, uint32_t* frame);
// Rows r with r % 2 == parity from `field`, the others from `other`, in one walk down the frame,
// the key level applied as copyWindowRows does. The same pixels as two copyWindowRows or
// copyFrameRows calls, but the frame is written in order.
void copyInterlacedRows(const RowSource& field, const RowSource& other, int parity, int width,
                        int height, uint32_t* frame, unsigned keyLevel = 255);
// Sets the window's pixels to `value`.
void fillWindow(uint32_t* canvas, int originX, int originY, int width, int height, uint32_t value);

// The key level applied in software: every channel of every pixel scaled by level / 255, rounded
// (a premultiplied frame stays premultiplied). Nothing at 255 or above.
void applyKeyLevel(uint32_t* pixels, size_t count, unsigned level);

}  // namespace orvella
