/*
 * Builds schedule files byte by byte and checks that decoding, encoding, reading and writing agree
 * with that layout. A test fills a Fields value, file() turns a list of them into bytes through
 * Bytes, and expectItem() compares a decoded item with the same Fields, so the expected bytes
 * never come from the encoder under test. Refused input is decoded into a sentinel schedule, which
 * must come out unchanged. The last tests cover files on disk, a save cut short by power loss, and
 * the rules for file names.
 */
#include "worship/schedule_file.h"

#include <functional>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/ansi_codec.h"
#include "tests/support/power_loss_model.h"
#include "tests/support/temp_home.h"

namespace orvella {
namespace {

using namespace Qt::StringLiterals;

// Schedule bytes put together by hand from the file layout, independently of the codec.
class Bytes {
 public:
  // Blanks are dropped first, so the callers can group the digits by field.
  Bytes& hex(const char* text) {
    data += QByteArray::fromHex(QByteArray(text).replace(' ', ""));
    return *this;
  }
  Bytes& i32(int32_t v) {
    // Low byte first. The cast to unsigned makes the shift bring in zeros for negative values too:
    // -1 becomes FF FF FF FF, and 3 becomes 03 00 00 00.
    for (int shift = 0; shift < 32; shift += 8) data += char(uint32_t(v) >> shift);
    return *this;
  }
  Bytes& zeros(int n) {
    data += QByteArray(n, '\0');
    return *this;
  }
  // The UTF-16 string form: 0xFF, 0xFFFE, then a byte length, or 0xFF and a word length, or
  // 0xFF, 0xFFFF and a dword length.
  Bytes& str(const QString& s) {
    const int n = int(s.size());
    hex("FF FE FF");
    // The length counts UTF-16 units, not bytes. 254 is the longest that fits the single byte,
    // because 0xFF there announces a longer form. In the same way the word form ends at 0xFFFD,
    // since 0xFFFE is the UTF-16 mark and 0xFFFF leads to the dword.
    if (n < 0xFF) {
      data += char(n);
    } else if (n < 0xFFFE) {
      hex("FF").u16(uint16_t(n));
    } else {
      hex("FF FF FF").i32(n);
    }
    for (QChar c : s) u16(c.unicode());
    return *this;
  }
  Bytes& u16(uint16_t v) {
    data.append(char(v)).append(char(v >> 8));
    return *this;
  }
  QByteArray data;
};

// Every stored field of one item, as a test case sets it.
struct Fields {
  // The defaults make up a valid Bible item, so a test can spoil one field and know that this
  // field caused the refusal.
  QString label = u"창:1:1"_s;
  int32_t recordId = 1, number = 1, verse = 1;
  QString table = "[KORNKRV]", title = u"창"_s, content = u"태초에 하나님이 천지를 창조하시니라"_s;
  int32_t hasBackground = 0;
  QString background;
  // In stored order: in type, in speed, hold, in fade, out type, out speed, gap, out fade, repeat,
  // roll delay, discard. The tests index this array directly, so the order must match the file.
  int32_t effect[11] = {3, 4, 0, 1, 2, 4, 0, 0, 0, 0, 0};
  int32_t kind = kWorshipBible, markerCount = 0;
  std::vector<int32_t> markers, values;  // the first entries; the rest are 0
};

// Appends one item in file order. The two lists always take 20 entries each: two markers give 8
// bytes of values and 72 of padding. A list longer than 20 would make the padding negative, so too
// large a marker count is set through markerCount alone.
Bytes& item(Bytes& b, const Fields& s) {
  b.str(s.label).i32(s.recordId).i32(s.number).i32(s.verse).str(s.table).str(s.title).str(s.content);
  b.i32(s.hasBackground).str(s.background);
  for (int32_t v : s.effect) b.i32(v);
  b.i32(s.kind).i32(s.markerCount);
  for (const auto* list : {&s.markers, &s.values}) {
    for (int32_t v : *list) b.i32(v);
    b.zeros(4 * (20 - int(list->size())));
  }
  return b;
}

// The file is the item count followed by the items with nothing between them, so a reader finds
// the start of an item only by reading the one before it.
QByteArray file(const std::vector<Fields>& all) {
  Bytes b;
  b.i32(int32_t(all.size()));
  for (const Fields& s : all) item(b, s);
  return b.data;
}

// Differs from the default item in nearly all fields, and sets a background and out-effect values,
// so a field read from the wrong place is likely to show.
Fields hymn() {
  Fields s;
  s.label = u"찬송가:15"_s;
  s.recordId = 22;
  s.number = 15;
  s.verse = 0;
  s.table = "[HYMN]";
  s.title = u"하나님의 크신 사랑"_s;
  s.content = u"1 하나님의 크신 사랑  하늘에서 내리사  2 우리 맘에 오셔서"_s;
  s.hasBackground = 1;
  s.background = "C:\\Pictures\\cross.jpg";
  const int32_t effect[11] = {5, 10, 0, 0, 7, 1, 0, 1, 0, 0, 0};
  std::copy(std::begin(effect), std::end(effect), s.effect);
  s.kind = kWorshipHymn;
  s.markerCount = 2;
  s.markers = {0, 2};
  s.values = {2, 2};
  return s;
}

Fields reading() {
  Fields s;
  s.label = u"교독문:3"_s;
  s.recordId = 3;
  s.number = 3;
  s.verse = 0;
  s.table = "[VERSICLE]";
  s.title = u"시편 1편"_s;
  s.content = u"사회 : 복 있는 사람은  회중 : 오직 여호와의 율법을"_s;
  s.kind = kWorshipReading;
  s.markerCount = 2;
  s.markers = {0, 1};
  // For a reading the marker values are speaker roles, not the plain numbers a hymn holds, and
  // they are checked against the known roles.
  s.values = {kRoleLeader, kRoleCongregation};
  return s;
}

// Compares an item with the fields it was built from, including the unused tail of both marker
// lists, which must be 0.
void expectItem(const WorshipDef& got, const Fields& s) {
  EXPECT_EQ(got.label, s.label);
  EXPECT_EQ(got.recordId, s.recordId);
  EXPECT_EQ(got.number, s.number);
  EXPECT_EQ(got.verse, s.verse);
  EXPECT_EQ(got.table, s.table);
  EXPECT_EQ(got.title, s.title);
  EXPECT_EQ(got.content, s.content);
  EXPECT_EQ(got.hasBackground, s.hasBackground);
  EXPECT_EQ(got.background, s.background);
  const stPageEffect& e = got.effect;
  // Listed in stored order so that it can be compared with the array in Fields as a whole.
  const std::vector<int32_t> effect = {e.inType,   e.inSpeed,     e.holdSeconds, e.inFade,
                                       e.outType,  e.outSpeed,    e.gapSeconds,  e.outFade,
                                       e.repeatCount, e.rollDelay, e.discard};
  EXPECT_EQ(effect, std::vector<int32_t>(std::begin(s.effect), std::end(s.effect)));
  EXPECT_EQ(got.kind, s.kind);
  EXPECT_EQ(got.markerCount, s.markerCount);
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(got.markers[i], i < int(s.markers.size()) ? s.markers[i] : 0) << i;
    EXPECT_EQ(got.markerValues[i], i < int(s.values.size()) ? s.values[i] : 0) << i;
  }
  // The layout results are not part of the file, so a freshly decoded item has none until
  // something lays it out.
  EXPECT_TRUE(got.characters.empty());
  EXPECT_EQ(got.lineCount, 0);
}

// A schedule that a failed read must leave alone.
Schedule sentinel() {
  Schedule s;
  s.push_back(std::make_unique<WorshipDef>());
  s.back()->title = "kept";
  return s;
}

TEST(ScheduleFile, ThreeItemsMatchTheLayoutByteForByte) {
  // The first item spelled out field by field; the others through the same layout.
  Bytes golden;
  golden.hex("03 00 00 00")                                     // three items
      .hex("FF FE FF 05  3D CC 3A 00 31 00 3A 00 31 00")        // label "창:1:1"
      .hex("01 00 00 00  01 00 00 00  01 00 00 00")              // record id, chapter, verse
      .hex("FF FE FF 09  5B 00 4B 00 4F 00 52 00 4E 00 4B 00 52 00 56 00 5D 00")  // "[KORNKRV]"
      .hex("FF FE FF 01  3D CC")                                 // title "창"
      .str(u"태초에 하나님이 천지를 창조하시니라"_s)            // content
      .hex("00 00 00 00  FF FE FF 00")                           // no background, empty path
      .hex("03 00 00 00 04 00 00 00 00 00 00 00 01 00 00 00")    // cut in, speed 4, hold 0, fade in
      .hex("02 00 00 00 04 00 00 00 00 00 00 00 00 00 00 00")    // no transition out, speed 4
      .zeros(12)                                                 // repeat, delay, discard
      .hex("00 00 00 00  00 00 00 00")                           // Bible, no markers
      .zeros(160);
  item(golden, hymn());
  item(golden, reading());
  // Ties the helpers to the hand-written bytes. The tests below build their input with file() and
  // rest on this check.
  ASSERT_EQ(golden.data, file({Fields{}, hymn(), reading()}));

  Schedule items;
  QString error;
  ASSERT_TRUE(decodeSchedule(golden.data, &items, &error)) << error.toStdString();
  ASSERT_EQ(items.size(), 3u);
  const Fields all[] = {Fields{}, hymn(), reading()};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    expectItem(*items[i], all[i]);
  }
  // Encoding the decoded items must give the same bytes back, which also covers values that
  // expectItem() might compare too loosely.
  EXPECT_EQ(encodeSchedule(items), golden.data);
}

TEST(ScheduleFile, EmptyScheduleAndNonPositiveCounts) {
  // A count of zero or less means no items. It is accepted and replaces the old content, so the
  // sentinel must be gone afterwards.
  for (int32_t count : {0, -1, INT32_MIN}) {
    Schedule items = sentinel();
    ASSERT_TRUE(decodeSchedule(Bytes().i32(count).data, &items)) << count;
    EXPECT_TRUE(items.empty());
  }
  EXPECT_EQ(encodeSchedule({}), QByteArray(4, '\0'));
}

TEST(ScheduleFile, StringLengthFormsAndAnsiStrings) {
  struct Case {
    int length;
    const char* header;  // the content string's bytes before its units
  };
  // Lengths on both sides of each change of form: 254 takes one byte, 255 the word FF 00, 0xFFFD
  // the word FD FF, and 0xFFFE the dword FE FF 00 00.
  for (const Case& c : {Case{254, "FFFEFFFE"}, Case{255, "FFFEFFFFFF00"}, Case{0xFFFD, "FFFEFFFFFDFF"},
                        Case{0xFFFE, "FFFEFFFFFFFFFEFF0000"}}) {
    SCOPED_TRACE(c.length);
    Fields s;
    s.content = QString(c.length, u'가');
    const QByteArray bytes = file({s});
    // The first unit, U+AC00, is stored as 00 AC. Searching for the header together with it finds
    // the content string and not another string that starts with the same mark.
    const qsizetype at = bytes.indexOf(QByteArray::fromHex(c.header) + QByteArray("\x00\xAC", 2));
    ASSERT_GT(at, 0);
    Schedule items;
    ASSERT_TRUE(decodeSchedule(bytes, &items));
    EXPECT_EQ(items[0]->content, s.content);
    EXPECT_EQ(encodeSchedule(items), bytes);
  }

  // 8-bit strings without the UTF-16 marker are read in the ANSI code page (CP949 here).
  const AnsiCodePage saved = ansiCodePage();
  setAnsiCodePage(AnsiCodePage::Cp949);
  QByteArray bytes = file({Fields{}});
  const QByteArray tagged = Bytes().str(u"창:1:1"_s).data;
  // Swaps the 14 bytes of the tagged label for a length byte and six characters' bytes: two for
  // the Hangul syllable and four for ":1:1". The length of an 8-bit string counts bytes, hence 06.
  // The item gets shorter, which is fine because no total size is stored.
  bytes.replace(bytes.indexOf(tagged), tagged.size(), QByteArray::fromHex("06 C3A2 3A 31").append(":1"));
  Schedule items;
  const bool ok = decodeSchedule(bytes, &items);
  // The code page is global and a failed ASSERT leaves the test at once, so it is put back before
  // the result is checked.
  setAnsiCodePage(saved);
  ASSERT_TRUE(ok);
  EXPECT_EQ(items[0]->label, u"창:1:1"_s);
}

TEST(ScheduleFile, EveryPrefixIsRefusedAndChangesNothing) {
  const QByteArray bytes = file({Fields{}, hymn(), reading()});
  // Runs from the empty input to one byte short of the whole file. A cut exactly between two items
  // must fail as well, because the count still promises three.
  for (qsizetype n = 0; n < bytes.size(); ++n) {
    Schedule items = sentinel();
    QString error;
    ASSERT_FALSE(decodeSchedule(QByteArrayView(bytes).first(n), &items, &error)) << n;
    EXPECT_FALSE(error.isEmpty()) << n;
    ASSERT_EQ(items.size(), 1u) << n;
    EXPECT_EQ(items[0]->title, "kept") << n;
  }
}

TEST(ScheduleFile, DamagedOrHostileItemsAreRefused) {
  struct Case {
    const char* name;
    std::function<void(Fields&)> damage;
    const char* says;  // part of the error text
  };
  const Case cases[] = {
      {"kind 4", [](Fields& s) { s.kind = 4; }, "kind 4"},
      {"kind -1", [](Fields& s) { s.kind = -1; }, "kind -1"},
      {"21 markers", [](Fields& s) { s.markerCount = 21; }, "marker count 21"},
      {"negative marker count", [](Fields& s) { s.markerCount = -1; }, "marker count -1"},
      {"negative marker", [](Fields& s) {
         // The count is raised to 1 so that the bad entry is one the item really uses.
         s.kind = 1;
         s.markerCount = 1;
         s.markers = {-5};
       }, "marker -5"},
      {"role 3", [](Fields& s) {
         s = reading();
         s.values = {0, 3};
       }, "marker value 3"},
      {"background flag 2", [](Fields& s) { s.hasBackground = 2; }, "background flag 2"},
      {"in-type 35", [](Fields& s) { s.effect[0] = 35; }, "in-effect type 35"},
      {"out-type -1", [](Fields& s) { s.effect[4] = -1; }, "out-effect type -1"},
      {"in-speed 0", [](Fields& s) { s.effect[1] = 0; }, "in-speed 0"},
      {"out-speed 11", [](Fields& s) { s.effect[5] = 11; }, "out-speed 11"},
      {"fade flag 7", [](Fields& s) { s.effect[7] = 7; }, "out-fade flag 7"},
      {"negative hold", [](Fields& s) { s.effect[2] = -1; }, "effect time -1"},
      {"unknown table", [](Fields& s) { s.table = "[USER] WHERE 0=1 UNION SELECT 1"; }, "not a worship table"},
      {"table in lower case", [](Fields& s) { s.table = "[hymn]"; }, "not a worship table"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fields damaged;
    c.damage(damaged);
    Schedule items = sentinel();
    QString error;
    // The damaged item comes second, after a good one. This shows that errors number items from 1
    // and that the good first item is not handed over when a later one fails.
    ASSERT_FALSE(decodeSchedule(file({hymn(), damaged}), &items, &error));
    EXPECT_TRUE(error.contains("Item 2")) << error.toStdString();
    EXPECT_TRUE(error.contains(c.says)) << error.toStdString();
    EXPECT_EQ(items[0]->title, "kept");
  }
}

TEST(ScheduleFile, HostileLengthsAndCountsAreRefusedBeforeAllocating) {
  const QByteArray one = file({Fields{}});
  struct Case {
    const char* name;
    QByteArray bytes;
    const char* says;
  };
  // one.mid(4) drops the original count so that another can go in front. The dword case claims
  // 0x7FFFFFFF units; in the qword case a dword of all ones leads on to an eight-byte length. Both
  // are compared with the bytes that remain. A file with no items must still end right after its
  // count.
  const Case cases[] = {
      {"count beyond the file", Bytes().i32(INT32_MAX).data + one.mid(4), "too short for its 2147483647 items"},
      {"dword string length", Bytes().i32(1).hex("FF FE FF FF FF FF FF FF FF 7F").data + one.mid(4),
       "longer than the rest"},
      {"qword string length", Bytes().i32(1).hex("FF FE FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF").data + one.mid(4),
       "longer than the rest"},
      {"trailing bytes", one + "x", "1 unexpected bytes"},
      {"trailing bytes after no items", Bytes().i32(0).hex("00").data, "1 unexpected bytes"},
      {"too short for a count", QByteArray("\x01\x00", 2), "too short to hold a schedule"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Schedule items = sentinel();
    QString error;
    ASSERT_FALSE(decodeSchedule(c.bytes, &items, &error));
    EXPECT_TRUE(error.contains(c.says)) << error.toStdString();
    EXPECT_EQ(items.size(), 1u);
  }
}

TEST(ScheduleFile, FilesAreReadBoundedAndWrittenOnlyWhenEveryItemIsValid) {
  QTemporaryDir dir;
  const QString path = dir.filePath("sunday.lmxws");
  Schedule items;
  ASSERT_TRUE(decodeSchedule(file({Fields{}, hymn()}), &items));
  QString error;
  ASSERT_TRUE(writeScheduleFile(path, items, &error)) << error.toStdString();
  EXPECT_EQ(test::readFile(path), file({Fields{}, hymn()}));

  Schedule back;
  ASSERT_TRUE(readScheduleFile(path, &back, &error));
  EXPECT_EQ(encodeSchedule(back), encodeSchedule(items));

  // An item that would not read back is refused and the old file stays.
  items[1]->kind = 9;
  EXPECT_FALSE(writeScheduleFile(path, items, &error));
  EXPECT_TRUE(error.contains("Item 2")) << error.toStdString();
  EXPECT_EQ(test::readFile(path), file({Fields{}, hymn()}));

  // A folder where the file should be, a missing file, a file in a "folder" that is a file.
  ASSERT_TRUE(QDir(dir.path()).mkdir("folder.lmxws"));
  EXPECT_FALSE(readScheduleFile(dir.filePath("folder.lmxws"), &back, &error));
  EXPECT_FALSE(readScheduleFile(dir.filePath("missing.lmxws"), &back, &error));
  // The item is made valid again so that the path is the one thing left that can make the write
  // fail.
  items[1]->kind = kWorshipHymn;
  EXPECT_FALSE(writeScheduleFile(path + "/inner.lmxws", items, &error));
  EXPECT_FALSE(error.isEmpty());
  // Still the two items from the good read: the failed reads did not clear them.
  EXPECT_EQ(back.size(), 2u);
}

// A save over last week's schedule: every power cut leaves the old file or the new one.
TEST(ScheduleFile, ASaveSurvivesAPowerCutAsTheOldOrTheNewFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath("sunday.lmxws");
  Schedule old, fresh;
  ASSERT_TRUE(decodeSchedule(file({Fields{}}), &old));
  ASSERT_TRUE(decodeSchedule(file({Fields{}, hymn()}), &fresh));
  // The old file has to be on disk before the recorded save starts, as it is one of the two
  // permitted outcomes.
  ASSERT_TRUE(writeScheduleFile(path, old));
  // The helper returns text, and an empty one is the passing result; comparing it as a string puts
  // any message in the test output.
  EXPECT_EQ(test::powerLossOfAction(dir.path(), [&] { return writeScheduleFile(path, fresh); }).toStdString(), "");
}

TEST(ScheduleFile, OpenAndSaveNames) {
  struct OpenCase {
    const char* name;
    bool opens;
  };
  // The suffix is matched in lower case and at the very end of the file name. A dot in a folder
  // name does not count, so "/w.lmxws/sunday" is not opened.
  for (const OpenCase& c : {OpenCase{"/w/sunday.lmxws", true}, OpenCase{"/w/sunday.LMXWS", false},
                            OpenCase{"/w/sunday.lmxws.txt", false}, OpenCase{"/w/sunday", false},
                            OpenCase{"/w.lmxws/sunday", false}, OpenCase{"C:\\w\\sunday.lmxws", true}})
    EXPECT_EQ(isScheduleFileName(c.name), c.opens) << c.name;

  struct SaveCase {
    const char* chosen;
    const char* saved;
  };
  // The last suffix is replaced, not extended: "sunday.txt" becomes "sunday.lmxws", and a lone
  // final dot goes too. Capitals are rewritten in lower case, since the name would otherwise fail
  // the check for opening.
  for (const SaveCase& c : {SaveCase{"/w/sunday.", "/w/sunday.lmxws"}, SaveCase{"/w/sunday.txt", "/w/sunday.lmxws"},
                            SaveCase{"/w/sunday", "/w/sunday.lmxws"}, SaveCase{"/w/sunday.lmxws", "/w/sunday.lmxws"},
                            SaveCase{"/w/sunday.LMXWS", "/w/sunday.lmxws"},
                            SaveCase{"/w.d/sunday", "/w.d/sunday.lmxws"}})
    EXPECT_EQ(scheduleSaveName(c.chosen), c.saved) << c.chosen;
}

}  // namespace
}  // namespace orvella
