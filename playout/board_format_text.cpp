#include "playout/board_format_text.h"

#include <cmath>

namespace orvella {

namespace {

// "%.0f" when the rate is a whole number to within 0.01, else "%.2f"; the choice is made on
// `fps` even where `shown` is the field rate.
QString rate(double fps, double shown) {
  return QString::asprintf(fps - std::floor(fps) <= 0.01 ? "%.0f" : "%.2f", shown);
}

}  // namespace

QString videoFormatText(int32_t height, int64_t duration, bool interlaced) {
  if (duration <= 0) return {};
  const double fps = 10'000'000.0 / static_cast<double>(duration);
  switch (height) {
    case 486:
      return duration == 416667 ? QStringLiteral("NTSC 8-bit RGB (3:2 pulldown removal)")
                                : QStringLiteral("NTSC 8-bit RGB");
    case 576: return QStringLiteral("PAL 8-bit RGB");
    case 720:
      return QStringLiteral("HD 720p %1 8-bit RGB%2")
          .arg(rate(fps, fps), fps >= 50 ? QString() : QStringLiteral(" (Overcranked 60p)"));
    case 1080:
      if (interlaced) return QStringLiteral("HD 1080i %1 8-bit RGB").arg(rate(fps, 2 * fps));
      return QStringLiteral("HD 1080p %1 8-bit RGB").arg(rate(fps, fps));
    default: return {};
  }
}

QString audioFormatText(int channels, int rate, int bits) {
  return QString::asprintf(channels == 1 ? "%d channel, %2.1fkHz, %d-bit" : "%d channels, %2.1fkHz, %d-bit",
                           channels, rate / 1000.0, bits);
}

}  // namespace orvella
