/*
 * Pins down the byte layouts a page is written in and checks what reading them does to a page. The
 * tests go through the class-tagged archive record, the snapshot, the flat page buffer with its
 * export form, the block of copied objects, and the thumbnail. fillPage gives a page known values,
 * and small helpers turn pages into bytes and back. Archive forms create objects through
 * recordClasses(), flat ones through makeRecordObject. Bad input is made by patching or cutting
 * good bytes. Tests that use the project or newPage() run on the RecordsTest fixture.
 */
#include "project/page_manager.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>

#include "platform/archive.h"
#include "project/page_background.h"
#include "project/page_clipboard.h"
#include "project/page_thumbnail.h"
#include "tests/project/record_fakes.h"

namespace orvella {
namespace {

using test::addRecordObject;
using test::archiveString;
using test::hex;
using test::le32;
using test::RecordObject;
using test::recordAt;
using test::recordClasses;
using test::RecordsTest;
using test::utf16;

// Must stay above kFilledRecord, which is built from it: constants in one source file are
// initialized in order of definition.
const QString kThumb = QStringLiteral("20240102030405006.page");

// The cast is unchecked and relies on the page's background being a CPageBackground. The tests go
// through it to reach SetFileName.
CPageBackground& backgroundOf(CPageManager& page) {
  return static_cast<CPageBackground&>(*page.background());
}

// A roll page with every stored field away from its default and one object.
void fillPage(CPageManager& page) {
  // kFilledRecord spells out the values set here byte by byte, so the two must change together.
  // Typing is the exception: it is set here but has no bytes in that record.
  page.setPageType(kPageRoll);
  page.setThumbnailName(kThumb);
  backgroundOf(page).SetFileName("bg.png");
  page.setBands({1, 3, 0.5f});
  page.setBlink({1, 0xFF00FF00u, 2});
  page.setTyping({1, 1, 2});
  addRecordObject(page, kObjectShape, "sq", {1, 2});
}

// Gives the record without a class tag, as store() writes it. Use taggedRecord() for bytes that
// readTagged() is to read, because readObject() expects the tag first.
QByteArray pageRecord(const CPageManager& page) {
  ArchiveWriter w;
  page.store(w);
  return w.take();
}

// The record as a page list holds it: class tag first.
QByteArray taggedRecord(const CPageManager& page) {
  ArchiveWriter w;
  w.writeObject(&page);
  return w.take();
}

std::unique_ptr<CPageManager> readTagged(QByteArrayView bytes) {
  ArchiveReader r(bytes, &recordClasses());
  std::unique_ptr<CPageManager> page = r.readObject<CPageManager>();
  // A page counts as read only if the reader is still ok at the end, so a failed read comes back
  // as null and callers need just one check.
  return r.ok() ? std::move(page) : nullptr;
}

// The page record, byte by byte from its layout.
const QByteArray kFilledRecord =
    hex("6666A63F 00000000 00000000") +  // record header
    le32(kPageRoll) + le32(1) +           // page type, object count
    archiveString(kThumb) + le32(1) + archiveString("bg.png") +
    le32(1) + le32(3) + hex("0000003F") +  // bands: index, count, fraction 0.5
    le32(3) + le32(4) + le32(1) + le32(0) + le32(2) + le32(4) + le32(0) + le32(0) + le32(0) +
    le32(0) + le32(0) +                       // the default effect block
    le32(1) + le32(0xFF00FF00u) + le32(2) +  // blink
    hex("0100 FFFF 0000 0F00") + QByteArray("CLMXObjectShape") +  // list of one, new class
    hex("6666A63F 00000000 00000000") + le32(0) + le32(1) + le32(0) + le32(0) + le32(10) +
    le32(20) + le32(110) + le32(70) + archiveString("sq") + le32(2) + hex("0102");

TEST(PageRecord, MatchesTheLayoutAndReadsBack) {
  CPageManager page;
  fillPage(page);
  // Comparing as spaced hex keeps a mismatch readable in the test output. The later comparison of
  // the page read back can use raw bytes, since the layout is already checked here.
  EXPECT_EQ(pageRecord(page).toHex(' '), kFilledRecord.toHex(' '));

  std::unique_ptr<CPageManager> read = readTagged(taggedRecord(page));
  ASSERT_TRUE(read);
  EXPECT_EQ(pageRecord(*read), kFilledRecord);
  EXPECT_EQ(read->thumbnailName(), kThumb);
  EXPECT_TRUE(read->background()->isEnabled());
  ASSERT_EQ(read->objects().size(), 1u);
  EXPECT_EQ(recordAt(*read, 0).name, "sq");
}

TEST(PageRecord, TypingSettingsAreNotStoredButTheBufferKeepsThem) {
  CPageManager page;
  fillPage(page);
  std::unique_ptr<CPageManager> fromFile = readTagged(taggedRecord(page));
  ASSERT_TRUE(fromFile);
  // 0, 0 and 4 are what a page has when typing was never set. fillPage set 1, 1 and 2, so a stored
  // value would show up here.
  EXPECT_EQ(fromFile->typing().mode, 0);
  EXPECT_EQ(fromFile->typing().unit, 0);
  EXPECT_EQ(fromFile->typing().delay, 4);

  ByteWriter w;
  ASSERT_TRUE(page.WriteToBuffer(w));
  CPageManager copy;
  ByteReader r(w.data());
  ASSERT_TRUE(copy.ReadFromBuffer(r, &test::makeRecordObject));
  EXPECT_EQ(copy.typing().mode, 1);
  EXPECT_EQ(copy.typing().unit, 1);
  EXPECT_EQ(copy.typing().delay, 2);
}

TEST(PageRecord, HeaderWordsAreSkippedWhateverTheyHold) {
  CPageManager page;
  fillPage(page);
  QByteArray bytes = taggedRecord(page);
  // The page's own header comes before the one of its object, so the first match is the page's. It
  // is 12 bytes long, three 32-bit words, and one byte in each word is changed below.
  const qsizetype header = bytes.indexOf(hex("6666A63F"));
  bytes[header] = 0x11;      // another version
  bytes[header + 4] = 0x22;  // the reserved word
  bytes[header + 8] = 1;     // the extension flag
  std::unique_ptr<CPageManager> read = readTagged(bytes);
  ASSERT_TRUE(read);
  // Writing the page again gives the standard header, so the changed words were neither kept nor
  // allowed to shift the fields after them.
  EXPECT_EQ(pageRecord(*read), kFilledRecord);
}

TEST(PageRecord, EveryTruncationFails) {
  CPageManager page;
  fillPage(page);
  const QByteArray bytes = taggedRecord(page);
  // Tries each proper prefix, from no bytes up to one byte short, so a cut inside the tag, a
  // string, a number or the object list is covered.
  for (qsizetype n = 0; n < bytes.size(); ++n)
    EXPECT_FALSE(readTagged(bytes.first(n))) << "cut at " << n;
}

// Writes a page record whose object list holds a page.
struct NestingPage : ArchiveObject {
  CPageManager inner;
  // Borrows the page's class name, so the tag written for this object makes the reader create a
  // real page and load it from the bytes below.
  std::string_view className() const override { return "CPageManager"; }
  void store(ArchiveWriter& out) const override {
    CPageManager empty;
    ArchiveWriter fields;
    // The snapshot of an empty page ends in its 16-bit object count. Cutting those 2 bytes leaves
    // the fields up to the effect block; 12 zero bytes then stand for the blink block, which the
    // snapshot lacks.
    empty.storeSnapshot(fields);
    writeRecordHeader(out);
    // The snapshot's fields less the empty list, then the blink block and a list of one page.
    const QByteArray snapshot = fields.data().chopped(2);
    out.bytes({reinterpret_cast<const uint8_t*>(snapshot.data()), size_t(snapshot.size())});
    out.bytes(std::vector<uint8_t>(12, 0));
    out.writeCount(1);
    out.writeObject(&inner);
  }
  bool load(ArchiveReader&) override { return false; }
};

TEST(PageRecord, RefusesWhatAPageMayNotHold) {
  CPageManager page;
  fillPage(page);
  const QByteArray good = taggedRecord(page);
  // Works on a copy, so good stays intact for the next case. replace() changes each match in the
  // copy, so the pattern has to be specific enough to hit just the intended bytes.
  auto patched = [&](const QByteArray& from, const QByteArray& to) {
    QByteArray b = good;
    return b.replace(from, to);
  };
  // The list of one object made a list of two whose second names the first object again
  // (class CPageManager 1, the page 2, class CLMXObjectShape 3, the object 4).
  QByteArray backReference = patched(hex("0100 FFFF 0000 0F00"), hex("0200 FFFF 0000 0F00"));
  // 0400 is the 16-bit little-endian reference to object 4. The patch above raised the list count
  // from 0100 to 0200, so the reader goes on to a second entry and finds an object the list
  // already owns.
  backReference += hex("0400");
  NestingPage nesting;
  ArchiveWriter nested;
  nested.writeObject(&nesting);

  // Most patches keep the length: CLMXObjectShapf has 15 characters like the real name, and a/.png
  // has 6 like bg.png, so the length prefixes stay right and the content itself is refused. The
  // case with two dots is shorter and therefore replaces the whole string, prefix included.
  const struct {
    const char* name;
    QByteArray bytes;
  } cases[] = {
      {"object referred to twice", backReference},
      {"unknown class", patched("CLMXObjectShape", "CLMXObjectShapf")},
      {"page inside a page", nested.take()},
      {"background name with a folder", patched(utf16("bg.png"), utf16("a/.png"))},
      {"background name ..", patched(archiveString("bg.png"), archiveString(".."))},
  };
  for (const auto& c : cases) EXPECT_FALSE(readTagged(c.bytes)) << c.name;
}

TEST(PageRecord, UnsafeThumbnailNameIsDropped) {
  CPageManager page;
  fillPage(page);
  QString bad = kThumb;
  // Index 16 is the last of the 17 digits, so the name becomes 2024010203040500/.page. Its length
  // is unchanged and the rest of the record still parses; unlike a bad background name, this one
  // is cleared and the page is still read.
  bad[16] = u'/';
  std::unique_ptr<CPageManager> read = readTagged(
      taggedRecord(page).replace(utf16(kThumb), utf16(bad)));
  ASSERT_TRUE(read);
  EXPECT_TRUE(read->thumbnailName().isEmpty());
}

TEST(PageSnapshot, IsTheRecordWithoutHeaderAndBlink) {
  CPageManager page;
  fillPage(page);
  ArchiveWriter w;
  page.storeSnapshot(w);
  const QByteArray record = pageRecord(page);
  // The blink block is three 32-bit words with the color in the middle, so it starts 4 bytes
  // before the color. The snapshot is then the record from byte 12 up to there, followed by what
  // comes 12 bytes later, the object list.
  const qsizetype blinkAt = record.indexOf(le32(0xFF00FF00u)) - 4;
  EXPECT_EQ(w.data(), record.mid(12, blinkAt - 12) + record.mid(blinkAt + 12));
}

TEST_F(RecordsTest, SnapshotRestoresFieldsAndKeepsBlinkAndTyping) {
  CPageManager source;
  fillPage(source);
  ArchiveWriter w;
  source.storeSnapshot(w);

  std::unique_ptr<CPageManager> page = newPage();
  // Blink and typing differ from those of the source page, so the checks below can tell values
  // that were kept from values that were loaded. The object named old must give way to the one in
  // the snapshot.
  page->setBlink({0, 0x12345678u, 9});
  page->setTyping({1, 0, 7});
  addRecordObject(*page, kObjectText, "old");
  ArchiveReader r(w.data(), &recordClasses());
  ASSERT_TRUE(page->loadSnapshot(r));

  EXPECT_EQ(page->pageType(), kPageRoll);
  EXPECT_EQ(page->bands().count, 3);
  EXPECT_EQ(page->effect().inType, source.effect().inType);
  EXPECT_EQ(page->blink().color, 0x12345678u);
  EXPECT_EQ(page->typing().delay, 7);
  EXPECT_EQ(page->thumbnailName(), kThumb);
  ASSERT_EQ(page->objects().size(), 1u);
  EXPECT_EQ(recordAt(*page, 0).name, "sq");
  // Objects from a snapshot have to be tied to the page that loaded them and prepared exactly
  // once, as they are created by the reader and not through the page.
  EXPECT_EQ(page->objects()[0]->page(), page.get());
  EXPECT_EQ(recordAt(*page, 0).prepares, 1);
  EXPECT_TRUE(page->IsModified());
}

TEST_F(RecordsTest, BrokenSnapshotChangesNothing) {
  CPageManager source;
  fillPage(source);
  ArchiveWriter w;
  source.storeSnapshot(w);
  std::unique_ptr<CPageManager> page = newPage();
  addRecordObject(*page, kObjectText, "kept");
  // Cleared after the object is added, so a set flag at the end could come only from the failed
  // load.
  page->SetModified(false);
  // The data ends with the object's payload, a 32-bit length and 2 bytes. Cutting 3 bytes breaks
  // that length, so the load fails on the very last object, after the page fields were read. It
  // must therefore hold back its changes until the whole snapshot has been read.
  const QByteArray cut = w.data().chopped(3);
  ArchiveReader r(cut, &recordClasses());
  EXPECT_FALSE(page->loadSnapshot(r));
  ASSERT_EQ(page->objects().size(), 1u);
  EXPECT_EQ(recordAt(*page, 0).name, "kept");
  EXPECT_EQ(page->pageType(), kPageStill);
  EXPECT_FALSE(page->IsModified());
}

// Page buffer -----------------------------------------------------------------------------------

QByteArray pageBuffer(const CPageManager& page) {
  ByteWriter w;
  EXPECT_TRUE(page.WriteToBuffer(w));
  return w.take();
}

// Objects in a flat buffer are created by the function passed in, not through the archive's class
// table, so each read has to supply makeRecordObject.
bool readBuffer(CPageManager& page, QByteArrayView bytes) {
  ByteReader r(bytes);
  return page.ReadFromBuffer(r, &test::makeRecordObject);
}

TEST(PageBuffer, EmptyPageIsTheHeaderAlone) {
  CPageManager page;
  page.setPageType(kPageCrawl);
  backgroundOf(page).SetFileName("b.png");
  page.setBands({2, 5, 0.25f});
  page.setBlink({1, 0xFF0000FFu, 3});
  page.setTyping({1, 1, 2});

  // The header is 0x264 = 612 bytes. The name field runs from 0x008 to 0x210, 520 bytes or 260
  // UTF-16 units. Bands take 12 bytes up to 0x220, the effect 44 up to 0x24C, then blink and
  // typing 12 each, which ends at 0x264. What is not put below stays zero, such as the tail of the
  // effect block.
  QByteArray expected(0x264, '\0');
  // Overwrites as many bytes as it inserts, so the buffer keeps its length as long as each field
  // fits.
  auto put = [&](int at, const QByteArray& b) { expected.replace(at, b.size(), b); };
  put(0x000, le32(kPageCrawl));
  put(0x004, le32(0));
  put(0x008, utf16("b.png"));
  put(0x210, le32(1));
  put(0x214, le32(2) + le32(5) + hex("0000803E"));
  put(0x220, le32(3) + le32(4) + le32(1) + le32(0) + le32(2) + le32(4));
  put(0x24C, le32(1) + le32(0xFF0000FFu) + le32(3));
  put(0x258, le32(1) + le32(1) + le32(2));

  EXPECT_EQ(page.GetBufferSize(), 612u);
  EXPECT_EQ(pageBuffer(page).toHex(' '), expected.toHex(' '));
}

TEST(PageBuffer, RoundTripKeepsEveryFieldAndObject) {
  CPageManager page;
  fillPage(page);
  addRecordObject(page, kObjectPicture, "", {9, 8, 7, 6, 5});
  const QByteArray bytes = pageBuffer(page);
  EXPECT_EQ(static_cast<size_t>(bytes.size()), page.GetBufferSize());

  CPageManager copy;
  ASSERT_TRUE(readBuffer(copy, bytes));
  // Writing the copy again compares the fields and objects in one step, so a field lost on reading
  // shows up as differing bytes.
  EXPECT_EQ(pageBuffer(copy), bytes);
  ASSERT_EQ(copy.objects().size(), 2u);
  EXPECT_TRUE(recordAt(copy, 1).fileRead);
  EXPECT_EQ(copy.objects()[1]->page(), &copy);
}

TEST(PageBuffer, LongBackgroundNameKeeps259Units) {
  CPageManager page;
  const QString name = QString(300, u'n') + ".png";
  ASSERT_TRUE(backgroundOf(page).SetFileName(name));
  const QByteArray bytes = pageBuffer(page);
  // The name has 304 units and the field 260, one of them for the terminator. 259 units take 518
  // bytes from offset 8, and the zero unit follows at 526. The cut also loses the .png ending.
  EXPECT_EQ(bytes.mid(8, 518), utf16(name.left(259)));
  EXPECT_EQ(bytes.mid(8 + 518, 2), hex("0000"));

  CPageManager copy;
  ASSERT_TRUE(readBuffer(copy, bytes));
  EXPECT_EQ(copy.background()->fileName(), name.left(259));
}

TEST(PageBuffer, NameFieldWithoutTerminatorNamesNothing) {
  CPageManager page;
  QByteArray bytes = pageBuffer(page);
  // 260 units fill the 520-byte field and leave no room for a zero unit. The read must not run on
  // into the next field; it still succeeds, with an empty name.
  bytes.replace(8, 520, utf16(QString(260, u'a')));
  CPageManager copy;
  ASSERT_TRUE(readBuffer(copy, bytes));
  EXPECT_TRUE(copy.background()->fileName().isEmpty());
}

TEST(PageBuffer, RefusedObjectIsDroppedAndTheNextOnesRead) {
  CPageManager page;
  // The refusing object comes first, so the other two can be read correctly only if the reader
  // still moves past its record.
  addRecordObject(page, kObjectPicture, "", {1})->setFlagA(RecordObject::kRefusingFlag);
  addRecordObject(page, kObjectShape, "", {2});
  addRecordObject(page, kObjectText, "", {3});
  CPageManager copy;
  ASSERT_TRUE(readBuffer(copy, pageBuffer(page)));
  ASSERT_EQ(copy.objects().size(), 2u);
  EXPECT_EQ(recordAt(copy, 0).payload, std::vector<uint8_t>{2});
  EXPECT_EQ(recordAt(copy, 1).payload, std::vector<uint8_t>{3});
}

TEST(PageBuffer, MalformedBufferLeavesThePageAsItWas) {
  CPageManager source;
  addRecordObject(source, kObjectShape, "", {1});
  addRecordObject(source, kObjectText, "", {2});
  const QByteArray good = pageBuffer(source);
  // Offset 653, where the second object's type code starts: the 612-byte header plus 41 bytes for
  // the first record with its one payload byte. Damage there is met after one good object was
  // read, which must not reach the page either.
  const qsizetype second = 612 + 4 + 32 + 4 + 1;  // after the first record
  auto withType = [&](uint32_t type) {
    QByteArray b = good;
    return b.replace(second, 4, le32(type));
  };
  const struct {
    const char* name;
    QByteArray bytes;
  } cases[] = {
      {"type code 9", withType(9)},
      {"type code 0", withType(0)},
      {"count beyond the records", QByteArray(good).replace(4, 4, le32(3))},
      {"count beyond any buffer", QByteArray(good).replace(4, 4, le32(0xFFFFFFFFu))},
      {"background name with a folder",
       QByteArray(good).replace(8, 10, utf16("a/b.x"))},
  };
  for (const auto& c : cases) {
    // A new page for each case, already holding an object, so both a lost object and a half-read
    // one would change the count or the name.
    CPageManager page;
    addRecordObject(page, kObjectGroup, "mine");
    EXPECT_FALSE(readBuffer(page, c.bytes)) << c.name;
    ASSERT_EQ(page.objects().size(), 1u) << c.name;
    EXPECT_EQ(recordAt(page, 0).name, "mine");
  }
  for (qsizetype n = 0; n < good.size(); ++n) {
    CPageManager page;
    EXPECT_FALSE(readBuffer(page, good.first(n))) << "cut at " << n;
    EXPECT_TRUE(page.objects().empty());
  }
}

TEST(PageBuffer, ObjectWhoseRecordDisagreesWithItsSizeFailsTheWrite) {
  CPageManager page;
  // Makes the object's stated size disagree with what it writes. Readers find the next record by
  // these sizes, so the page buffer, the export and the object block must each refuse to write it.
  addRecordObject(page, kObjectShape)->sizeError = 1;
  ByteWriter w;
  EXPECT_FALSE(page.WriteToBuffer(w));
  ByteWriter e;
  EXPECT_FALSE(page.ExportToBuffer(e));
  std::vector<CLMXObject*> objects{page.objects()[0].get()};
  EXPECT_FALSE(buildObjectBlock(objects));
}

TEST_F(RecordsTest, ExportNamesTheBackgroundByPathAndImportBringsItIn) {
  QImage picture(4, 4, QImage::Format_ARGB32);
  picture.fill(Qt::red);
  ASSERT_TRUE(picture.save(project.objectFolder() + "/bg.png"));
  std::unique_ptr<CPageManager> page = newPage();
  backgroundOf(*page).SetFileName("bg.png");
  addRecordObject(*page, kObjectShape, "", {4});
  ByteWriter w;
  ASSERT_TRUE(page->ExportToBuffer(w));
  const QByteArray bytes = w.take();
  const QString full = project.objectFolder() + "/bg.png";
  // The name field starts at offset 8 as in the plain buffer, but here it holds the full path.
  // That lets a page in another project find the picture and copy it into its own object folder.
  EXPECT_EQ(bytes.mid(8, full.size() * 2), utf16(full));

  test::FakeProject other(home.path("other"));
  QDir().mkpath(other.dataFolder());
  QDir().mkpath(other.objectFolder());
  CPageManager pasted(&other, &view);
  ByteReader r(bytes);
  ASSERT_TRUE(pasted.ImportFromBuffer(r, &test::makeRecordObject));
  EXPECT_EQ(pasted.background()->fileName(), "bg.png");
  EXPECT_TRUE(pasted.background()->isEnabled());
  EXPECT_TRUE(QFile::exists(other.objectFolder() + "/bg.png"));
  ASSERT_EQ(pasted.objects().size(), 1u);
  EXPECT_FALSE(recordAt(pasted, 0).placed);

  // Once the picture is gone the pasted page has no background.
  QFile::remove(full);
  // The copy made by the first import goes too, so neither folder can supply the picture. The
  // import still succeeds, only without a background.
  QFile::remove(other.objectFolder() + "/bg.png");
  CPageManager without(&other, &view);
  ByteReader again(bytes);
  ASSERT_TRUE(without.ImportFromBuffer(again, &test::makeRecordObject));
  EXPECT_TRUE(without.background()->fileName().isEmpty());
  EXPECT_FALSE(without.background()->isEnabled());
}

// Object clipboard ------------------------------------------------------------------------------

TEST_F(RecordsTest, ObjectClipboardCarriesTheSelectionInItsOrder) {
  std::unique_ptr<CPageManager> page = newPage();
  RecordObject* a = addRecordObject(*page, kObjectShape, "a", {1});
  RecordObject* b = addRecordObject(*page, kObjectText, "b", {2});
  RecordObject* c = addRecordObject(*page, kObjectPicture, "c", {3});
  // Selected as c, a, b, which differs from the order they were added in. The payloads must come
  // out as 3, 1, 2, and the checks on the first and last object below prove it.
  page->AddToSelection(c);
  page->AddToSelection(a);
  page->AddToSelection(b);
  MemoryClipboard clipboard;
  ASSERT_TRUE(page->CopyToClipboard(clipboard));
  const std::optional<QByteArray> block = clipboardBlock(clipboard, ClipboardBlock::Objects);
  ASSERT_TRUE(block);
  EXPECT_EQ(block->first(4), le32(3));
  EXPECT_EQ(static_cast<size_t>(block->size()),
            4 + size_t(a->GetBufferSize() + b->GetBufferSize() + c->GetBufferSize()));

  std::unique_ptr<CPageManager> current = newPage();
  std::unique_ptr<CPageManager> another = newPage();
  ASSERT_TRUE(current->ReadObjectClipboard(*block, current.get(), &test::makeRecordObject));
  // The second argument names the current page. This page is not the current one, so it receives
  // the objects but does not select them.
  ASSERT_TRUE(another->ReadObjectClipboard(*block, current.get(), &test::makeRecordObject));
  ASSERT_EQ(current->objects().size(), 3u);
  EXPECT_EQ(recordAt(*current, 0).payload, std::vector<uint8_t>{3});
  EXPECT_EQ(recordAt(*current, 2).payload, std::vector<uint8_t>{2});
  EXPECT_TRUE(recordAt(*current, 0).placed);
  EXPECT_EQ(recordAt(*current, 0).prepares, 1);
  EXPECT_EQ(current->selection().size(), 3u);
  EXPECT_EQ(another->objects().size(), 3u);
  EXPECT_TRUE(another->selection().empty());
}

TEST_F(RecordsTest, NothingIsCopiedWithoutASelectionOrWhileEditing) {
  std::unique_ptr<CPageManager> page = newPage();
  MemoryClipboard clipboard;
  EXPECT_FALSE(page->CopyToClipboard(clipboard));
  auto* editing = static_cast<test::FakeObject*>(
      page->AddObject(std::make_unique<test::FakeObject>(page.get(), kObjectText)));
  editing->editing = true;
  page->AddToSelection(editing);
  EXPECT_FALSE(page->CopyToClipboard(clipboard));
  // With editing over, the refusing clipboard is the one reason left for the copy to fail. The
  // last check covers the three attempts together: none may leave data behind.
  editing->editing = false;
  clipboard.refuse = true;
  EXPECT_FALSE(page->CopyToClipboard(clipboard));
  EXPECT_EQ(clipboard.mimeData(), nullptr);
}

TEST_F(RecordsTest, MalformedObjectBlockAddsNothing) {
  CPageManager source;
  std::vector<CLMXObject*> objects{addRecordObject(source, kObjectShape, "", {1}),
                                   addRecordObject(source, kObjectText, "", {2})};
  const QByteArray good = *buildObjectBlock(objects);
  // The block starts with a 32-bit count, so the first record's type code is at offset 4. The case
  // above the cap carries four bytes for each object it claims, and a single extra byte after the
  // last record is refused as well.
  const struct {
    const char* name;
    QByteArray bytes;
  } cases[] = {
      {"count beyond the records", QByteArray(good).replace(0, 4, le32(3))},
      {"count above the cap", le32(kMaxClipboardObjects + 1) +
                                  QByteArray(4 * (kMaxClipboardObjects + 1), '\x01')},
      {"a byte too many", good + '\0'},
      {"unknown type code", QByteArray(good).replace(4, 4, le32(7))},
      {"cut short", good.chopped(1)},
      {"empty", QByteArray()},
  };
  for (const auto& c : cases) {
    std::unique_ptr<CPageManager> page = newPage();
    EXPECT_FALSE(page->ReadObjectClipboard(c.bytes, page.get(), &test::makeRecordObject))
        << c.name;
    EXPECT_TRUE(page->objects().empty()) << c.name;
  }
}

TEST_F(RecordsTest, PastedObjectThatAsksToGoOnPrepareIsNotAdded) {
  CPageManager source;
  std::vector<CLMXObject*> objects{
      addRecordObject(source, kObjectShape, "", {RecordObject::kRemoveOnPrepare}),
      addRecordObject(source, kObjectShape, "", {1})};
  std::unique_ptr<CPageManager> page = newPage();
  // An object that asks to be removed while being prepared is dropped without failing the paste.
  // It must not stay in the selection either, where it would be a pointer to an object the page
  // does not hold.
  ASSERT_TRUE(page->ReadObjectClipboard(*buildObjectBlock(objects), page.get(),
                                        &test::makeRecordObject));
  ASSERT_EQ(page->objects().size(), 1u);
  EXPECT_EQ(page->selection().size(), 1u);
}

// Thumbnail -------------------------------------------------------------------------------------

TEST_F(RecordsTest, ThumbnailIsWrittenBackOnlyForAModifiedPage) {
  std::unique_ptr<CPageManager> page = newPage();
  ASSERT_NE(page->thumbnailPixels(), nullptr);
  const size_t bytes = 300 * 170 * 4;
  // 300 * 170 * 4 is 204000 bytes. The pixels are changed directly, which does not mark the page
  // as modified, so the first rewrite returns true and the stored file keeps its zeros.
  std::fill_n(page->thumbnailPixels(), bytes, uint8_t{0xAB});
  EXPECT_TRUE(page->RewriteThumbnail());  // not modified: nothing to write
  EXPECT_EQ(LoadPageThumbnail(project.dataFolder(), page->thumbnailName(), 170)[0], 0);

  page->SetModified(true);
  EXPECT_TRUE(page->RewriteThumbnail());
  EXPECT_FALSE(page->IsModified());
  // Looks at the last byte, number 203999, to show that the image was written to its end.
  EXPECT_EQ(LoadPageThumbnail(project.dataFolder(), page->thumbnailName(), 170)[bytes - 1], 0xAB);

  QFile::remove(project.dataFolder() + "/" + page->thumbnailName());
  page->SetModified(true);
  // A rewrite needs the thumbnail file to exist. When it fails the page stays modified, so the
  // change is not taken for saved.
  EXPECT_FALSE(page->RewriteThumbnail());
  EXPECT_TRUE(page->IsModified());
}

}  // namespace
}  // namespace orvella
