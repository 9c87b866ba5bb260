/*
 * Checks the worship settings from their defaults through the ini file and back, down to the style
 * block an item uses. Expected data is built by hand as raw bytes or hex text, so a change of
 * struct layout, key order or checksum shows up even when writer and reader still agree with each
 * other. Reading is tested as a merge into settings that already hold values: blocks that fail
 * their checks leave the old value, and well-formed blocks have their fields brought into range.
 * The tests share no state beyond small helpers, and those that touch the disk use their own
 * temporary folder.
 */
#include "worship/worship_settings.h"

#include <cmath>
#include <cstring>
#include <limits>

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "platform/profile_struct.h"
#include "platform/strings.h"
#include "tests/support/temp_home.h"

namespace orvella {
namespace {

using namespace Qt::StringLiterals;

// Copies the value in with memcpy, so the offset need not be aligned for T. Callers name T
// explicitly because its size decides how many bytes are overwritten. Offset plus that size must
// stay within the array; nothing here checks it.
template <typename T>
void put(QByteArray& bytes, int offset, T value) {
  std::memcpy(bytes.data() + offset, &value, sizeof value);
}

// A default style block, byte by byte from its layout.
QByteArray defaultBlockBytes(float y, int32_t lines) {
  // Fields not set below are expected to be zero, so a new non-zero default must be added here as
  // well as in SetDefaultStyles.
  QByteArray b(4108, '\0');
  put<float>(b, 4, y);
  put<int32_t>(b, 8, lines);
  put<int32_t>(b, 12, 100);                         // width %
  // Settings are four bytes each from offset 28, so these three land at 40, 64 and 68.
  for (int setting : {3, 9, 10}) put<int32_t>(b, 28 + 4 * setting, 2);  // edge size, shadow x, y
  put<uint32_t>(b, 96 + 4, 0xFFFFFFFFu);            // fill layer: solid white
  // Layers are 668 bytes apart from offset 96 with the colour 4 bytes in, which puts these opaque
  // blacks at 768, 1436 and 2104.
  for (int layer : {1, 2, 3}) put<uint32_t>(b, 96 + 668 * layer + 4, 0xFF000000u);
  return b;
}

// The explicit size keeps zero bytes inside the data, and the bytes are copied, so the result
// stays valid after the source changes.
QByteArray bytesOf(const void* data, size_t size) { return QByteArray(static_cast<const char*>(data), qsizetype(size)); }

WorshipSettings defaults(int format = 1, uint16_t language = kLanguageEnglish) {
  WorshipSettings s;
  SetDefaultStyles(&s, format, language);
  return s;
}

// Compares the structs as raw memory, so unused bytes behind a face name or texture path count
// too, not just the visible text.
bool sameSettings(const WorshipSettings& a, const WorshipSettings& b) {
  return bytesOf(&a.play, sizeof a.play) == bytesOf(&b.play, sizeof b.play) &&
         bytesOf(a.fonts, sizeof a.fonts) == bytesOf(b.fonts, sizeof b.fonts) && a.lastSchedule == b.lastSchedule;
}

// Parses from memory and supplies the section header, so callers pass only key lines. A line
// without that section would not belong to these settings.
ProfileFile profileWith(const QString& lines) {
  return ProfileFile::parse(("[LMX_WSF_INI]\r\n" + lines).toUtf8());
}

TEST(WorshipSettings, Defaults) {
  struct Case {
    int format;
    uint16_t language;
    float y;
    int32_t points;
    QString face;
    uint8_t charset;
  };
  // Format and language change together from row to row. Format 1 stands apart with its larger y
  // and point size, while formats 0 and 2 share 420 and 32.
  for (const Case& c : {Case{1, kLanguageEnglish, 900, 72, "DejaVu Sans", 0x00},
                        Case{0, kLanguageKorean, 420, 32, "NanumGothic", 0x81},
                        Case{2, kLanguageChinese, 420, 32, "Noto Sans CJK SC", 0x86}}) {
    SCOPED_TRACE(c.format);
    WorshipSettings s;
    // Set before the call to show that resetting the styles does not touch the remembered schedule
    // path.
    s.lastSchedule = "/kept.lmxws";
    SetDefaultStyles(&s, c.format, c.language);
    EXPECT_EQ(s.lastSchedule, "/kept.lmxws");
    for (int i = 0; i < 5; ++i) {
      SCOPED_TRACE(i);
      // Block 3 is the exception, with one line per page where the others have two.
      EXPECT_EQ(bytesOf(&s.play.styles[i], 4108), defaultBlockBytes(c.y, i == 3 ? 1 : 2));
      EXPECT_EQ(faceName(s.fonts[i]), c.face);
      EXPECT_EQ(s.fonts[i].charset, c.charset);
      EXPECT_EQ(s.fonts[i].pitchAndFamily, 0);
      EXPECT_EQ(int32_t{s.fonts[i].pointSize}, c.points);
    }
    for (int k = 0; k < 4; ++k) EXPECT_EQ(int32_t{s.play.useSeparate[k]}, 0);
    EXPECT_EQ(uint32_t{s.play.roleColors[0]}, 0xFFFFFFFFu);
    EXPECT_EQ(uint32_t{s.play.roleColors[1]}, 0xFF3366FFu);
    EXPECT_EQ(uint32_t{s.play.roleColors[2]}, 0xFF008000u);
  }
}

// The whole file the defaults give, written by hand from the key list and the block layouts:
// two hex digits per byte, then the byte sum as two more.
QByteArray goldenDefaultFile() {
  // The whole file is compared, so key order and the CR LF line ends matter as much as the values.
  // Numbers are stored low byte first: colour 0xFF3366FF becomes FF6633FF, whose bytes add up to
  // 0x297, and the low byte gives the closing 97.
  QByteArray text = "[LMX_WSF_INI]\r\n"
                    "wsf=\r\n"
                    "clsVers0=FFFFFFFFFC\r\n"
                    "clsVers1=FF6633FF97\r\n"
                    "clsVers2=008000FF7F\r\n"
                    "fUseSep0=0000000000\r\n"
                    "fUseSep1=0000000000\r\n"
                    "fUseSep2=0000000000\r\n"
                    "fUseSep3=0000000000\r\n";
  // Charset and pitch take one byte each, the point size four (0x48 is 72), and the face name 64
  // bytes of UTF-16, zero-filled. With 3C as the checksum that makes 71 bytes.
  const QByteArray font =
      "000048000000440065006A006100560075002000530061006E0073000000000000000000"
      "000000000000000000000000000000000000000000000000000000000000000000003C";
  for (int i = 0; i < 5; ++i) {
    // The bytes of a two-line block add up to 0x80A: 165 for y, 2 for the lines, 100 for the
    // width, 6 for the settings and 1785 for the colours. Hence 0A, and 09 for block 3 with one
    // line less.
    text += "aa" + QByteArray::number(i) + "=" + defaultBlockBytes(900, i == 3 ? 1 : 2).toHex().toUpper() +
            (i == 3 ? "09" : "0A") + "\r\n";
    text += "fontDesc" + QByteArray::number(i) + "=" + font + "\r\n";
  }
  return text;
}

TEST(WorshipSettings, TheDefaultFileByteForByteAndBack) {
  QTemporaryDir dir;
  const QString file = dir.filePath("lmxws.ini");
  ASSERT_TRUE(SaveWorshipSettings(defaults(), file));
  EXPECT_EQ(test::readFile(file), goldenDefaultFile());

  // Read over other values, it gives the defaults again; written again, the same bytes.
  WorshipSettings read = defaults(0, kLanguageKorean);
  // The start values differ in position, point size, face and charset, so a key the reader skipped
  // would leave a visible difference.
  LoadWorshipSettings(&read, file);
  EXPECT_TRUE(sameSettings(read, defaults()));
  ASSERT_TRUE(SaveWorshipSettings(read, file));
  EXPECT_EQ(test::readFile(file), goldenDefaultFile());
}

TEST(WorshipSettings, KnownBlocksAreReadAndBadOnesKeepWhatWasThere) {
  const WorshipSettings before = defaults();
  WorshipSettings s = before;
  // A value is accepted only when both its length and its checksum fit. 11+22+33+44 is AA in hex,
  // so clsVers1 passes and clsVers2 with AB does not. The two font lines differ only in their last
  // byte, 70 against 71, so the checksum alone decides between them.
  readWorshipSettings(
      profileWith("clsVers1=11223344AA\r\n"       // a known 4-byte block
                  "clsVers2=11223344AB\r\n"       // wrong checksum
                  "fUseSep2=01000000\r\n"         // no checksum: wrong length
                  "fUseSep3=0100000001\r\n"
                  "fUseSep0=010000000001\r\n"     // a byte too many
                  "fontDesc1=81312800000074ADBCB900000000000000000000000000000000000000000000000000"
                  "000000000000000000000000000000000000000000000000000000000000000000000070\r\n"  // "굴림" 40
                  "fontDesc2=81312800000074ADBCB900000000000000000000000000000000000000000000000000"
                  "000000000000000000000000000000000000000000000000000000000000000000000071\r\n"
                  "aa0=00\r\n"),
      &s);
  EXPECT_EQ(uint32_t{s.play.roleColors[1]}, 0x44332211u);
  EXPECT_EQ(uint32_t{s.play.roleColors[2]}, uint32_t{before.play.roleColors[2]});
  EXPECT_EQ(int32_t{s.play.useSeparate[3]}, 1);
  // Flags 0 and 2 had values of the wrong length and flag 1 had no line at all; all three keep the
  // default.
  for (int k : {0, 1, 2}) EXPECT_EQ(int32_t{s.play.useSeparate[k]}, 0) << k;
  EXPECT_EQ(faceName(s.fonts[1]), u"굴림"_s);
  EXPECT_EQ(s.fonts[1].charset, 0x81);
  EXPECT_EQ(s.fonts[1].pitchAndFamily, 0x31);
  EXPECT_EQ(int32_t{s.fonts[1].pointSize}, 40);
  // The full 70 bytes are compared because a refused block must leave nothing behind, not even a
  // partly copied field.
  EXPECT_EQ(bytesOf(&s.fonts[2], 70), bytesOf(&before.fonts[2], 70));
  EXPECT_EQ(bytesOf(&s.play.styles[0], 4108), bytesOf(&before.play.styles[0], 4108));
}

// A correct checksum says only that the bytes arrived as written, not that the values are usable.
// Each case therefore encodes an out-of-range struct properly and expects the reader to bring it
// into range.
TEST(WorshipSettings, StoredValuesAreMadeSafeToUse) {
  struct Case {
    const char* name;
    int block;
    std::function<void(stWorshipStyle&)> store;
    std::function<void(const stWorshipStyle&)> check;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The block number matters where the rule depends on the kind: reference mode 6 is kept in block
  // 0 but becomes 0 in block 1. The texture path fills all 520 bytes, that is 260 UTF-16 units
  // with no terminator, and must come back as 259 characters so that the last unit can end it.
  const Case cases[] = {
      {"no lines per page", 0, [](stWorshipStyle& b) { b.linesPerPage = 0; },
       [](const stWorshipStyle& b) { EXPECT_EQ(b.linesPerPage, 1); }},
      {"too many lines", 3, [](stWorshipStyle& b) { b.linesPerPage = INT32_MAX; },
       [](const stWorshipStyle& b) { EXPECT_EQ(b.linesPerPage, 12); }},
      {"positions not finite or huge", 1,
       [nan](stWorshipStyle& b) {
         b.x = nan;
         b.y = 1e30f;
       },
       [](const stWorshipStyle& b) {
         // A NaN fails every ordinary comparison, so a plain minimum and maximum cannot be relied
         // on to catch it; it is expected to become 0, while a huge finite value stops at the
         // limit.
         EXPECT_EQ(b.x, 0.0f);
         EXPECT_EQ(b.y, 65536.0f);
       }},
      {"spacing and leading", 2,
       [](stWorshipStyle& b) {
         b.letterSpacing = 35;
         b.leading = -50;
       },
       [](const stWorshipStyle& b) {
         EXPECT_EQ(b.letterSpacing, 20);
         EXPECT_EQ(b.leading, -20);
       }},
      {"width", 4, [](stWorshipStyle& b) { b.widthPercent = 0; },
       [](const stWorshipStyle& b) { EXPECT_EQ(b.widthPercent, 20); }},
      {"Bible reference mode 6 stays", 0, [](stWorshipStyle& b) { b.referenceMode = 6; },
       [](const stWorshipStyle& b) { EXPECT_EQ(b.referenceMode, 6); }},
      {"hymn reference mode 6 is none", 1, [](stWorshipStyle& b) { b.referenceMode = 6; },
       [](const stWorshipStyle& b) { EXPECT_EQ(b.referenceMode, 0); }},
      {"texture path without an end", 2,
       [](stWorshipStyle& b) { std::memset(b.layerSet.layers[2].texturePath, 'a', 520); },
       [](const stWorshipStyle& b) { EXPECT_EQ(texturePath(b.layerSet.layers[2]).size(), 259); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts from the default block so that the field under test is the only one out of range.
    stWorshipStyle block = defaults().play.styles[c.block];
    c.store(block);
    WorshipSettings s = defaults();
    readWorshipSettings(profileWith("aa" + QString::number(c.block) + "=" + encodeProfileStruct(&block, sizeof block)),
                        &s);
    c.check(s.play.styles[c.block]);
  }

  stFontDesc font = defaults().fonts[0];
  font.pointSize = 0;
  // Fills all 32 units of the name, leaving no terminator; the reader must keep 31 characters and
  // end the string itself.
  std::memset(font.faceName, 'b', sizeof font.faceName);
  WorshipSettings s = defaults();
  readWorshipSettings(profileWith("fontDesc0=" + encodeProfileStruct(&font, sizeof font)), &s);
  EXPECT_EQ(int32_t{s.fonts[0].pointSize}, 1);
  EXPECT_EQ(faceName(s.fonts[0]).size(), 31);
}

// A position outside the frame comes inside it: the slider reaches no further, and the page
// would stand off the picture.
TEST(WorshipSettings, PositionsOutsideTheFrameAreBroughtInside) {
  struct Case {
    float x, y;
    QSize frame;
    float keptX, keptY;
  };
  // Both edges are allowed positions: x may equal the frame width and y its height. The last row
  // shows the default y of 900 pulled up to 480 in a smaller frame.
  const Case cases[] = {
      {0, 900, {1920, 1080}, 0, 900},       {-40, -1, {1920, 1080}, 0, 0},
      {5000, 1200, {1920, 1080}, 1920, 1080}, {0, 900, {640, 480}, 0, 480},
  };
  for (const Case& c : cases) {
    WorshipSettings s = defaults();
    for (stWorshipStyle& style : s.play.styles) {
      style.x = c.x;
      style.y = c.y;
    }
    keepPositionsInside(&s.play, c.frame);
    for (const stWorshipStyle& style : s.play.styles) {
      EXPECT_EQ(style.x, c.keptX) << c.x;
      EXPECT_EQ(style.y, c.keptY) << c.y;
    }
  }
}

TEST(WorshipSettings, TheLastScheduleMustBeAnExistingScheduleFile) {
  QTemporaryDir dir;
  const QString good = dir.filePath("sunday.lmxws");
  ASSERT_TRUE(test::writeFile(good, QByteArray(4, '\0')));
  ASSERT_TRUE(test::writeFile(dir.filePath("report.docx"), "x"));
  // A folder with the right extension exists on disk, so testing for existence and extension alone
  // would wrongly accept it.
  ASSERT_TRUE(QDir(dir.path()).mkdir("folder.lmxws"));
  const QString longName = dir.filePath(QString(300, 'l') + ".lmxws");
  struct Case {
    QString stored;
    QString kept;
  };
  for (const Case& c : {Case{good, good}, Case{dir.filePath("gone.lmxws"), ""}, Case{dir.filePath("report.docx"), ""},
                        Case{dir.filePath("folder.lmxws"), ""}, Case{longName, ""}, Case{"", ""}}) {
    WorshipSettings s = defaults();
    // Unlike a damaged style block, a stored path that is refused or empty clears the previous one
    // instead of keeping it.
    s.lastSchedule = "/previous.lmxws";
    readWorshipSettings(profileWith("wsf=" + c.stored + "\r\n"), &s);
    EXPECT_EQ(s.lastSchedule, c.kept) << c.stored.toStdString();
  }

  // A path the file cannot hold is written empty; the styles are still written.
  WorshipSettings s = defaults();
  // A line break would end the value early and turn the rest of the path into a separate line of
  // the file.
  s.lastSchedule = "/a\nb.lmxws";
  ProfileFile f;
  ASSERT_TRUE(writeWorshipSettings(s, &f));
  // The value is optional, so this also requires the key to be present: a missing key would not
  // equal an empty string.
  EXPECT_EQ(f.value(u"LMX_WSF_INI", u"wsf"), QString());
  EXPECT_TRUE(f.value(u"LMX_WSF_INI", u"aa4").has_value());
}

TEST(WorshipSettings, FilesThatCannotBeReadAreLeftAlone) {
  QTemporaryDir dir;
  WorshipSettings s = defaults();
  // One value off the defaults lets the test tell settings left alone from settings reset, and
  // later shows that the flag really came from the file.
  s.play.useSeparate[2] = 1;
  const WorshipSettings before = s;
  LoadWorshipSettings(&s, dir.filePath("missing.ini"));
  EXPECT_TRUE(sameSettings(s, before));

  // Another section and a comment in the file stay as they are.
  const QString file = dir.filePath("lmxws.ini");
  ASSERT_TRUE(test::writeFile(file, "; mine\r\n[OTHER]\r\nk=v\r\n"));
  ASSERT_TRUE(SaveWorshipSettings(s, file));
  EXPECT_TRUE(test::readFile(file).startsWith("; mine\r\n[OTHER]\r\nk=v\r\n[LMX_WSF_INI]\r\nwsf=\r\n"));
  WorshipSettings back = defaults();
  LoadWorshipSettings(&back, file);
  EXPECT_TRUE(sameSettings(back, s));

  const QString folder = dir.filePath("folder.ini");
  // A folder in place of the file makes the save fail, which must return false and fill in the
  // error text.
  ASSERT_TRUE(QDir(dir.path()).mkdir("folder.ini"));
  QString error;
  EXPECT_FALSE(SaveWorshipSettings(s, folder, &error));
  EXPECT_FALSE(error.isEmpty());
}

TEST(WorshipSettings, StyleOfAnItem) {
  WorshipSettings s = defaults();
  // With these two flags set, hymns use block 1 and readings block 3, while the Bible and gospel
  // songs stay on shared block 4.
  s.play.useSeparate[kWorshipHymn] = 1;
  s.play.useSeparate[kWorshipReading] = 1;
  struct Case {
    int32_t kind;
    int tab;
    int style;
    bool current;
  };
  // An item is current when its block is also the one the tab edits, even if the kinds differ. A
  // Bible item under the gospel tab matches because both use block 4; under the hymn tab it is 4
  // against 1. The unknown kind 7 falls back to the shared block.
  for (const Case& c : {Case{kWorshipBible, kWorshipGospel, 4, true}, Case{kWorshipBible, kWorshipHymn, 4, false},
                        Case{kWorshipHymn, kWorshipHymn, 1, true}, Case{kWorshipHymn, kWorshipReading, 1, false},
                        Case{kWorshipReading, kWorshipBible, 3, false}, Case{kWorshipGospel, kWorshipBible, 4, true},
                        Case{7, kWorshipBible, 4, true}}) {
    WorshipDef item;
    item.kind = c.kind;
    EXPECT_EQ(StyleIndex(s.play, &item), c.style) << c.kind << " " << c.tab;
    EXPECT_EQ(UsesCurrentStyle(s.play, &item, c.tab), c.current) << c.kind << " " << c.tab;
  }
  // Without an item the answer is false, although the Bible tab itself has a current style.
  EXPECT_FALSE(UsesCurrentStyle(s.play, nullptr, kWorshipBible));
}

}  // namespace
}  // namespace orvella
