// Parses the input as a settings file, reads and decodes blocks from it, then writes two values
// and checks that the file reads back with them and with everything else unchanged.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <optional>

#include "platform/ansi_codec.h"
#include "platform/profile.h"
#include "platform/profile_struct.h"

using namespace orvella;

namespace {

// Calls abort instead of assert, so a failed check ends the run in every build.
void check(bool ok) {
  if (!ok) std::abort();
}

struct Key {
  const char16_t* section;
  const char16_t* key;
};
// These keys are never written below, so their values must survive both writes. The third section
// differs from kBlock's only in letter case.
const Key kKept[] = {{u"LMX_PROJECT_INI", u"Workspace"},
                     {u"LMX_DATA_INI", u"default attribute"},
                     {u"lmx_env_ini", u"other"}};
const Key kBlock = {u"LMX_ENV_INI", u"env_ini"};
const Key kText = {u"LMX_PROJECT_INI", u"Project"};

// The first two decodes only have to run without fault, since most texts do not fit those sizes.
// The third fits its length to the text.
void decodeAll(const QString& text) {
  static uint8_t env[590], attribute[4162];
  decodeProfileStruct(text, env, sizeof env);
  decodeProfileStruct(text, attribute, sizeof attribute);
  // Two characters stand for each byte and two more follow them, so 12 characters give n = 5, and
  // the limit of 8192 gives 4095, which just fills the buffer. Encoding writes capitals, hence
  // toUpper.
  if (text.size() >= 2 && text.size() % 2 == 0 && text.size() <= 8192) {
    static uint8_t any[4095];
    size_t n = static_cast<size_t>(text.size() - 2) / 2;
    if (decodeProfileStruct(text, any, n)) check(encodeProfileStruct(any, n) == text.toUpper());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > static_cast<size_t>(kMaxProfileFileBytes)) return 0;
  static const AnsiCodePage kPages[] = {AnsiCodePage::Cp1252, AnsiCodePage::Cp949,
                                        AnsiCodePage::Cp936};
  // The length of the input picks the code page, so a replayed input gets the same one: 7 bytes
  // give index 1, Cp949.
  setAnsiCodePage(kPages[size % 3]);
  const QByteArrayView bytes(data, static_cast<qsizetype>(size));

  ProfileFile f = ProfileFile::parse(bytes);
  // Nothing changed: the same bytes (an odd last byte of a UTF-16 file is no character).
  QByteArrayView same = bytes;
  if (f.encoding() == ProfileEncoding::Utf16LeBom && size % 2 == 1) same.chop(1);
  check(f.serialize() == same);

  // Taken before the writes. An empty optional records that the key was absent, and it must still
  // be absent afterwards.
  std::optional<QString> kept[std::size(kKept)];
  for (size_t i = 0; i < std::size(kKept); ++i) {
    kept[i] = f.value(kKept[i].section, kKept[i].key);
    if (kept[i]) decodeAll(*kept[i]);
  }
  if (std::optional<QString> block = f.value(kBlock.section, kBlock.key)) decodeAll(*block);

  const uint8_t sample[] = {0x00, 0x7F, 0x80, 0xFF, static_cast<uint8_t>(size)};
  const QString hex = encodeProfileStruct(sample, sizeof sample);
  // No code page in kPages has U+1F3A4, so this value must survive even in a file that began as
  // ANSI text.
  const QString path = QString::fromUtf8("/방송/\u4E2D \U0001F3A4");
  check(f.setValue(kBlock.section, kBlock.key, hex));
  check(f.setValue(kText.section, kText.key, path));

  // Parsing the serialized bytes again tests the file form, not just what f holds in memory.
  ProfileFile back = ProfileFile::parse(f.serialize());
  check(back.value(kBlock.section, kBlock.key) == hex);
  check(back.value(kText.section, kText.key) == path);
  uint8_t got[sizeof sample] = {};
  check(decodeProfileStruct(hex, got, sizeof got) && std::equal(got, got + sizeof got, sample));
  for (size_t i = 0; i < std::size(kKept); ++i)
    check(back.value(kKept[i].section, kKept[i].key) == kept[i]);
  return 0;
}
