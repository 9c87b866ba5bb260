/*
 * Tests for the saved board configuration: a fixed-layout record stored in an ini file as hex
 * digits with a closing byte sum, beside plain keys for the output choice. The ini tests write
 * text directly or through SaveBoardConfig into a temporary home, load it back and compare the
 * record as a whole. The others work in memory: they cut device names to their field, settle which
 * video mode a record plays, and turn durations and formats into numbers and text.
 */
#include "playout/board_config.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "platform/profile_struct.h"
#include "playout/board_format_text.h"
#include "playout/board_ini.h"
#include "tests/support/temp_home.h"

namespace orvella {
namespace {

// The default record, written by hand from its layout: 1920, 1080, 333667, 8 reserved bytes,
// 2 channels, 16 bits, 48000, reserved, keying 1, 32 empty name units; then the byte sum 0x90.
const QString kDefaultHex = QStringLiteral("80070000" "38040000" "6317050000000000" "0000000000000000"
                                           "0200" "1000" "80BB0000" "00000000" "01000000") +
                            QString(128, u'0') + QStringLiteral("90");

// Compares every byte, so reserved fields and the name units after the terminator count too; a
// comparison of named fields would miss a change there.
bool sameRecord(const stBoardConfig& a, const stBoardConfig& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Ends inside the board's own section, so keys that a test appends to the result belong to that
// section as well.
QString boardIniText(const QString& blockHex) {
  return QStringLiteral("[LMX_BOARD_INI]\r\nOrvella-HD=") + blockHex + QStringLiteral("\r\n");
}

// home must stay declared before path: members are initialised in declaration order and path asks
// home for its value. No file exists until write or a save makes one, so a fresh IniFile also
// serves as the missing-file case.
struct IniFile {
  test::TempHome home;
  QString path = home.path("board.ini");
  bool write(const QString& text) { return test::writeFile(path, text.toUtf8()); }
  void load(stBoardConfig* c, OutputSettings* o) { LoadBoardConfig(c, o, path); }
};

// The record is 104 bytes, so 208 digits, and the sum adds two to make 210. Its bytes add up to
// 0x290, of which the low byte 0x90 is kept. Numbers are little-endian: 333667 is 0x051763 and
// starts 63 17 05.
TEST(BoardIni, TheDefaultRecordHasItsKnownBytes) {
  EXPECT_EQ(kDefaultHex.size(), 210);
  const stBoardConfig d = defaultBoardConfig();
  EXPECT_EQ(encodeProfileStruct(&d, sizeof d), kDefaultHex);
  IniFile f;
  ASSERT_TRUE(SaveBoardConfig(d, OutputSettings{}, f.path));
  const QString text = QString::fromUtf8(test::readFile(f.path));
  // Matching the whole text also fixes the section name, the order of the keys, the line ends and
  // the value that each output setting has by default.
  EXPECT_EQ(text, boardIniText(kDefaultHex) + QStringLiteral("Output=auto\r\nMode=\r\nPreview=1\r\n"
                                                                 "WindowScreen=\r\nWindowFullScreen=0\r\n"));
}

// Every value set here differs from its default, so a field lost in saving or loading shows up as
// the default coming back.
TEST(BoardIni, RoundTripsTheRecordAndTheOutputChoice) {
  IniFile f;
  stBoardConfig c = defaultBoardConfig();
  applyVideoMode(c, *findVideoMode("1080p25"));
  c.keying = kKeyingInternal;
  c.audioChannels = 8;
  c.modeReserved[3] = 0x5A;  // kept as written
  setBoardDeviceName(c, u"DeckLink Mini Monitor 4K");
  // The screen name goes beyond ASCII, so it survives only if the file is written and read in the
  // same encoding.
  const OutputSettings o{OutputChoice::Software, "1080p25", false, "HDMI-1 프로젝터", true};
  ASSERT_TRUE(SaveBoardConfig(c, o, f.path));
  stBoardConfig back;
  OutputSettings backOutput;
  f.load(&back, &backOutput);
  EXPECT_TRUE(sameRecord(back, c));
  EXPECT_EQ(backOutput.choice, OutputChoice::Software);
  EXPECT_EQ(backOutput.mode, "1080p25");
  EXPECT_FALSE(backOutput.preview);
  EXPECT_EQ(backOutput.windowScreen, o.windowScreen);
  EXPECT_TRUE(backOutput.windowFullScreen);
  EXPECT_EQ(boardDeviceName(back), u"DeckLink Mini Monitor 4K");
}

TEST(BoardIni, ADamagedOrMissingBlockGivesTheDefaults) {
  stBoardConfig other = defaultBoardConfig();
  other.width = 1280;  // so that any decode of the damaged text would show
  const QString good = encodeProfileStruct(&other, sizeof other);
  QString badSum = good;
  // Swaps the last digit of the sum for another valid hex digit, so only the comparison of the
  // sums can reject this block.
  badSum[209] = badSum[209] == u'0' ? u'1' : u'0';
  QString badDigit = good;
  badDigit[0] = u'G';
  // The last entry slips a zero byte in before the sum. The byte sum still agrees, so the block
  // has to be refused for its length of 212 digits.
  std::vector<QString> damaged = {badSum, badDigit, good + "00", good.left(208) + "00" + good.right(2)};
  // Lengths 0 to 209: the empty block, odd digit counts, and the full record without its sum are
  // all among them.
  for (int n = 0; n < good.size(); ++n) damaged.push_back(good.left(n));  // every prefix
  for (const QString& block : damaged) {
    IniFile f;
    ASSERT_TRUE(f.write(boardIniText(block) + "Output=software\r\nMode=pal\r\n"));
    stBoardConfig c;
    OutputSettings o;
    f.load(&c, &o);
    EXPECT_TRUE(sameRecord(c, defaultBoardConfig())) << block.toStdString();
    EXPECT_EQ(o.choice, OutputChoice::Software);  // the keys beside it still count
    EXPECT_EQ(o.mode, "pal");
  }
  IniFile missing;
  stBoardConfig c;
  // Starts from values unlike the defaults, so the checks below prove that loading without a file
  // overwrites what the caller passed in.
  OutputSettings o{OutputChoice::Software, "pal", false, "", false};
  missing.load(&c, &o);
  EXPECT_TRUE(sameRecord(c, defaultBoardConfig()));
  EXPECT_EQ(o.choice, OutputChoice::Automatic);
  EXPECT_TRUE(o.mode.empty());
  EXPECT_TRUE(o.preview);
}

TEST(BoardIni, UnknownChoicesAndModesAreIgnored) {
  IniFile f;
  // Key and choice are matched without regard to case, so this choice does count. The mode
  // contains a known name but is not one, and is dropped whole instead of being searched for a
  // usable part.
  ASSERT_TRUE(f.write(boardIniText(kDefaultHex) + "output=SOFTWARE\r\nMode=../1080p25\r\nPreview=0\r\n"));
  stBoardConfig c;
  OutputSettings o;
  f.load(&c, &o);
  EXPECT_EQ(o.choice, OutputChoice::Software);
  EXPECT_TRUE(o.mode.empty());
  EXPECT_FALSE(o.preview);
}

// All 32 units hold a letter and the sum is computed over them, so the block itself is valid. Only
// the missing terminator is wrong, and the name must read back as 31 units without running past
// the field.
TEST(BoardIni, ANameThatFillsItsFieldIsEndedInsideIt) {
  stBoardConfig c = defaultBoardConfig();
  for (char16_t& u : c.deviceName) u = u'x';
  IniFile f;
  ASSERT_TRUE(f.write(boardIniText(encodeProfileStruct(&c, sizeof c))));
  stBoardConfig back;
  OutputSettings o;
  f.load(&back, &o);
  EXPECT_EQ(boardDeviceName(back), std::u16string(31, u'x'));
}

TEST(BoardIni, SavingKeepsTheRestOfTheFileAndNeverReplacesAnUnreadableOne) {
  IniFile f;
  ASSERT_TRUE(f.write(QStringLiteral("; comment\r\n[OTHER]\r\nkey=value\r\n")));
  ASSERT_TRUE(SaveBoardConfig(defaultBoardConfig(), OutputSettings{}, f.path));
  const QString text = QString::fromUtf8(test::readFile(f.path));
  // The new section goes after the existing text, which keeps its comment and foreign section
  // unchanged.
  EXPECT_TRUE(text.startsWith(QStringLiteral("; comment\r\n[OTHER]\r\nkey=value\r\n[LMX_BOARD_INI]\r\n")));

  IniFile folder;
  ASSERT_TRUE(QDir().mkpath(folder.path));  // a folder where the file should be
  EXPECT_FALSE(SaveBoardConfig(defaultBoardConfig(), OutputSettings{}, folder.path));
}

TEST(BoardRecord, DeviceNamesAreCutToFitWithTheirTerminator) {
  stBoardConfig c = defaultBoardConfig();
  setBoardDeviceName(c, std::u16string(40, u'a'));
  EXPECT_EQ(boardDeviceName(c), std::u16string(31, u'a'));
  // A character outside the basic plane is never cut in half.
  setBoardDeviceName(c, std::u16string(30, u'b') + u"\U0001F3A5" + u"c");
  // The added character needs two UTF-16 units, but after 30 letters only one is free before the
  // terminator. The pair is dropped whole, and the letter behind it does not move up.
  EXPECT_EQ(boardDeviceName(c), std::u16string(30, u'b'));
  setBoardDeviceName(c, u"short");
  EXPECT_EQ(boardDeviceName(c), u"short");
  // The short name follows a longer one, so its own terminator has to be written at index 5 for
  // the old letters not to show.
  EXPECT_EQ(c.deviceName[5], u'\0');
  EXPECT_EQ(c.deviceName[31], u'\0');
}

// A stored name wins only if its size and duration match the record; otherwise the record picks
// the mode, and a record that fits none is replaced by the default.
TEST(BoardRecord, TheModeComesFromTheStoredNameWhenItAgrees) {
  struct Case {
    int32_t width, height;
    int64_t duration;
    const char* stored;
    const char* plays;
    bool replaced;
  };
  const Case cases[] = {
      {1920, 1080, 400000, "1080p25", "1080p25", false},
      {1920, 1080, 400000, "", "1080i50", false},         // the record alone: interlaced
      {1920, 1080, 400000, "720p50", "1080i50", false},   // a name that disagrees is not taken
      {1920, 1080, 333667, "bogus", "1080i5994", false},
      {720, 486, 416667, "", "ntsc2398", false},
      {1280, 720, 166833, "", "720p5994", false},
      {1000, 700, 333667, "", "1080i5994", true},         // no such mode: the default, written back
      {1920, 1080, 0, "", "1080i5994", true},
  };
  for (const Case& c : cases) {
    stBoardConfig config = defaultBoardConfig();
    config.width = c.width;
    config.height = c.height;
    config.duration = c.duration;
    // Starts as the opposite of the expected answer, so the call has to set the flag in both
    // directions.
    bool replaced = !c.replaced;
    const VideoMode& m = resolveVideoMode(config, c.stored, &replaced);
    EXPECT_STREQ(m.name, c.plays) << c.stored;
    EXPECT_EQ(replaced, c.replaced) << c.plays;
    // Afterwards the record must describe the mode that plays. For the 1000 x 700 case this means
    // it now holds 1920 x 1080.
    EXPECT_EQ(config.width, m.width);
    EXPECT_EQ(config.height, m.height);
    EXPECT_EQ(config.duration, m.duration);
  }
}

// The rate is 10000000 divided by the duration, cut to a whole number: 333667 gives 29.97 and so
// 29, and 416667 falls just short of 24 and gives 23. Zero and negative durations give 0 instead
// of a division.
TEST(BoardRecord, FramesPerSecondTruncate) {
  for (auto [duration, fps] : {std::pair{int64_t{333667}, 29}, {166833, 59}, {400000, 25}, {416667, 23},
                               {0, 0}, {-5, 0}, {1, 10000000}})
    EXPECT_EQ(framesPerSecond(duration), fps) << duration;
}

// An interlaced duration covers a whole frame while the text shows the field rate: 400000 is 25
// frames a second, listed as 1080i 50 but as 1080p 25. A combination without an entry, such as
// height 480, gives empty text.
TEST(BoardFormatText, ListsEachModeAsTheConfigurationShowsIt) {
  struct Case {
    int32_t height;
    int64_t duration;
    bool interlaced;
    const char* text;
  };
  const Case cases[] = {
      {1080, 333667, true, "HD 1080i 59.94 8-bit RGB"},
      {1080, 400000, true, "HD 1080i 50 8-bit RGB"},
      {1080, 417083, false, "HD 1080p 23.98 8-bit RGB"},
      {1080, 200000, false, "HD 1080p 50 8-bit RGB"},
      {1080, 166833, false, "HD 1080p 59.94 8-bit RGB"},
      {1080, 400000, false, "HD 1080p 25 8-bit RGB"},
      {720, 166833, false, "HD 720p 59.94 8-bit RGB"},
      {720, 200000, false, "HD 720p 50 8-bit RGB"},
      {720, 333667, false, "HD 720p 29.97 8-bit RGB (Overcranked 60p)"},
      {486, 333667, true, "NTSC 8-bit RGB"},
      {486, 416667, true, "NTSC 8-bit RGB (3:2 pulldown removal)"},
      {576, 400000, true, "PAL 8-bit RGB"},
      {480, 333667, false, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(videoFormatText(c.height, c.duration, c.interlaced), QString::fromLatin1(c.text)) << c.text;
  // The rate is given in Hz and shown in kHz with one decimal, and a single channel takes the
  // singular.
  EXPECT_EQ(audioFormatText(2, 48000, 16), QStringLiteral("2 channels, 48.0kHz, 16-bit"));
  EXPECT_EQ(audioFormatText(1, 44100, 24), QStringLiteral("1 channel, 44.1kHz, 24-bit"));
}

}  // namespace
}  // namespace orvella
