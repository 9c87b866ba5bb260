/*
 * Ties a caller to one channel of a board and names the board's video format. Channel calls choose
 * between an operation and its "1" twin by channel number. Drawing calls share one operation for
 * both channels and tell them apart by the canvas pointer they add. Without a board, every
 * forwarded call does nothing.
 */
#include "playout/board.h"

// Defined out of line, which under the Itanium C++ ABI also places the class's vtable in this
// translation unit.
CGBoard::~CGBoard() = default;

void CGBoard::GetModeName(QString* out) {
  orvella::BoardSize size;
  GetOutputSize(&size, 1);
  // The height alone picks the prefix: 720 x 486 gives "NTSC 720 x 486" and 1920 x 1080 gives "HD
  // 1920 x 1080". The interface's default size of 0 x 0 leaves the name empty.
  switch (size.cy) {
    case 486: *out = QString::asprintf("NTSC %d x %d", size.cx, 486); break;
    case 576: *out = QString::asprintf("PAL %d x %d", size.cx, 576); break;
    case 720:
    case 1080: *out = QString::asprintf("HD %d x %d", size.cx, size.cy); break;
    default: out->clear(); break;
  }
}

// Neither pointer is owned, so the board must outlive this object. The canvas is fetched once here
// and not again, so it must stay valid for as long as the channel is used.
CBoardChannel::CBoardChannel(int channel, CGBoard* board)
    : board_(board), channel_(channel), canvas_(board ? board->GetCanvas(channel) : nullptr) {}

void CBoardChannel::SetKeyLevel(unsigned level) {
  if (!board_) return;
  if (channel_ == 0) board_->SetKeyLevel(level);
  else if (channel_ == 1) board_->SetKeyLevel1(level);
}

void CBoardChannel::WaitVSync() {
  if (!board_) return;
  if (channel_ == 0) board_->WaitVSync();
  else if (channel_ == 1) board_->WaitVSync1();
}

void CBoardChannel::SetOrigin(int x, int y) {
  if (!board_) return;
  if (channel_ == 0) board_->SetOrigin(x, y);
  else if (channel_ == 1) board_->SetOrigin1(x, y);
}

// Without a board, or on a channel other than 0 and 1, *x and *y are left untouched, so callers
// should initialise them.
void CBoardChannel::GetOrigin(int* x, int* y) {
  if (!board_) return;
  if (channel_ == 0) board_->GetOrigin(x, y);
  else if (channel_ == 1) board_->GetOrigin1(x, y);
}

void CBoardChannel::Clear() {
  if (!board_) return;
  if (channel_ == 0) board_->Clear();
  else if (channel_ == 1) board_->Clear1();
}

void CBoardChannel::CopyRect(int dstX, int dstY, int srcStride, int srcX, int srcY, int width,
                             int height, const uint32_t* src) {
  // Only the board is checked here; a null canvas is passed on for the board's operation to deal
  // with.
  if (board_) board_->CopyRect(dstX, dstY, canvas_, srcStride, srcX, srcY, width, height, src);
}

void CBoardChannel::FillRect(int x, int y, int width, int height, uint32_t value) {
  if (board_) board_->FillRect(x, y, canvas_, width, height, value);
}

void CBoardChannel::CopyLine(int x1, int y1, int x2, int y2, int srcStride, int srcX, int srcY,
                             const uint32_t* src) {
  if (board_) board_->CopyLine(x1, y1, x2, y2, canvas_, srcStride, srcX, srcY, src);
}

void CBoardChannel::CopyLineOffset(int x1, int y1, int x2, int y2, int dx, int dy, int srcStride,
                                   const uint32_t* src) {
  if (board_) board_->CopyLineOffset(x1, y1, x2, y2, dx, dy, canvas_, srcStride, src);
}

void CBoardChannel::FillLine(int x1, int y1, int x2, int y2, uint32_t value) {
  if (board_) board_->FillLine(x1, y1, x2, y2, canvas_, value);
}

void CBoardChannel::FillLineOffset(int x1, int y1, int x2, int y2, int dx, int dy, uint32_t value) {
  if (board_) board_->FillLineOffset(x1, y1, x2, y2, dx, dy, canvas_, value);
}
