// What the page and project fuzz targets share: the classes they read with (every object class
// that is built, a stand-in for the others) and the check that what reads writes back stably.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <vector>

#include <QByteArrayView>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "platform/archive.h"
#include "project/page_manager.h"
#include "tests/support/record_object.h"

namespace orvella::fuzz {

inline const ArchiveClassRegistry& classes() {
  static const ArchiveClassRegistry registry = [] {
    ArchiveClassRegistry c;
    test::registerRecordClasses(c, /*realFirst=*/true);
    return c;
  }();
  return registry;
}

inline QByteArrayView view(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)};
}

// Bytes written from what was read must read again and write the same bytes.
template <class Read, class Write>
void checkStable(QByteArrayView written, Read read, Write write) {
  auto again = read(written);
  if (!again || write(*again) != written) std::abort();
}

// Draws every object of a page that was read into a small frame, so the layout and the rendering
// of stored values are reached too. Object images are drawn at their own size and clipped.
inline void renderPage(CPageManager& page) {
  static QGuiApplication* app = [] {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    return new QGuiApplication(argc, argv);  // lives as long as the process
  }();
  (void)app;
  constexpr int kWidth = 192, kHeight = 108;
  static std::vector<uint32_t> pixels(kWidth * kHeight);
  std::fill(pixels.begin(), pixels.end(), 0u);
  QImage image(reinterpret_cast<uchar*>(pixels.data()), kWidth, kHeight, kWidth * 4,
               QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&image);
  page.RenderForExport(&painter, pixels.data(), nullptr, nullptr, kWidth, kHeight);
}

}  // namespace orvella::fuzz
