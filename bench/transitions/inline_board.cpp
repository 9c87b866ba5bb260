/*
 * Makes frames on request instead of by a clock. The sink keeps the source it is started with and
 * lends out one buffer, which the source fills and the callback sees on submit; the board passes
 * the sink to its base and keeps a share to drive it. The test pages are painted with Qt and
 * copied into plain pixel arrays.
 */
#include "bench/transitions/inline_board.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include "tests/playout/manual_board.h"

namespace orvella::bench {

bool InlineSink::start(const VideoMode& mode, const stBoardConfig&, FrameSource& source, std::string*) {
  source_ = &source;
  frame_.assign(static_cast<size_t>(mode.width) * mode.height, 0);
  return true;
}

bool InlineSink::submitFrame(const FrameInfo& info) {
  // The pointer is to the one buffer reused for each frame, so a callback that keeps the picture
  // must copy it.
  if (onFrame) onFrame(info, frame_.data());
  return true;
}

// The base is initialised before sink_, so it takes its copy before the pointer is moved from.
InlineBoard::InlineBoard(const char* mode, std::shared_ptr<InlineSink> sink)
    : IF_HDExtreme(test::fixedBoardSetup(mode, sink, nullptr)), sink_(std::move(sink)) {}

std::vector<uint32_t> testPage(int width, int height, int which) {
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient g(0, 0, width, height);
  g.setColorAt(0, which == 0 ? QColor(20, 40, 120) : QColor(140, 30, 20));
  g.setColorAt(1, which == 0 ? QColor(60, 160, 200) : QColor(240, 190, 60));
  p.fillRect(image.rect(), g);
  p.setPen(Qt::NoPen);
  for (int i = 0; i < 6; ++i) {
    p.setBrush(QColor::fromHsv((which * 150 + i * 40) % 360, 200, 240));
    if (which == 0) {
      p.drawRect(width / 12 + i * width / 7, height / 4 + (i % 2) * height / 6, width / 10, height / 2);
    } else {
      p.drawEllipse(QPointF(width * (i + 1) / 7.0, height * (i % 2 ? 0.35 : 0.65)), height / 7.0, height / 7.0);
    }
  }
  p.end();
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
    std::copy(row, row + width, pixels.begin() + static_cast<ptrdiff_t>(y) * width);
  }
  return pixels;
}

}  // namespace orvella::bench
