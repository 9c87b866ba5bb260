// Reads the input as the worship settings file over the defaults; every value read must be safe
// to use. A run does the reader's work only: the defaults are made once, and writing back is
// left to the unit tests, which it used to slow tenfold.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/ansi_codec.h"
#include "platform/profile.h"
#include "platform/strings.h"
#include "worship/worship_settings.h"

using namespace orvella;

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

bool endsInside(const void* field, size_t bytes) {
  const auto* p = static_cast<const unsigned char*>(field);
  return p[bytes - 1] == 0 && p[bytes - 2] == 0;
}

void checkSafe(const WorshipSettings& s) {
  for (int i = 0; i < kWorshipStyleCount; ++i) {
    const stWorshipStyle& b = s.play.styles[i];
    check(b.linesPerPage >= 1 && b.linesPerPage <= 12);
    check(std::isfinite(b.x) && std::isfinite(b.y) && std::fabs(b.x) <= 65536 && std::fabs(b.y) <= 65536);
    check(b.letterSpacing >= -20 && b.letterSpacing <= 20 && b.leading >= -20 && b.leading <= 20);
    check(b.widthPercent >= 20 && b.widthPercent <= 400);
    check(b.referenceMode >= 0 && b.referenceMode <= 6);
    for (const stLayer& layer : b.layerSet.layers) check(endsInside(layer.texturePath, sizeof layer.texturePath));
    const stFontDesc& f = s.fonts[i];
    check(f.pointSize >= 1 && f.pointSize <= 999);
    check(endsInside(f.faceName, sizeof f.faceName));
  }
}

WorshipSettings makeDefaults(int outputFormat) {
  WorshipSettings s;
  SetDefaultStyles(&s, outputFormat, kLanguageKorean);
  return s;
}

const WorshipSettings& defaults(int outputFormat) {
  static const WorshipSettings made[2] = {makeDefaults(0), makeDefaults(1)};
  return made[outputFormat];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > static_cast<size_t>(kMaxProfileFileBytes)) return 0;
  static const AnsiCodePage kPages[] = {AnsiCodePage::Cp1252, AnsiCodePage::Cp949, AnsiCodePage::Cp936};
  setAnsiCodePage(kPages[size % 3]);
  const ProfileFile file = ProfileFile::parse(QByteArrayView(data, static_cast<qsizetype>(size)));

  WorshipSettings s = defaults(static_cast<int>(size % 2));
  readWorshipSettings(file, &s);
  checkSafe(s);
  return 0;
}
