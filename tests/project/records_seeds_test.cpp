// The kept seeds of the page and project fuzz targets, made from pages with stand-in objects.
#include <gtest/gtest.h>

#include "project/page_clipboard.h"
#include "project/project_file.h"
#include "tests/project/record_fakes.h"
#include "tests/support/fuzz_seeds.h"

namespace orvella {
namespace {

using test::addRecordObject;

// Puts one byte before the data. Forms kept under the same target each get their own value, such
// as 0 for the record and 1 for the snapshot of page_record.
std::vector<uint8_t> bytes(uint8_t first, const QByteArray& rest) {
  std::vector<uint8_t> out{first};
  out.insert(out.end(), rest.begin(), rest.end());
  return out;
}

// Used for project_file, which has a single form here and needs no leading byte.
std::vector<uint8_t> bytes(const QByteArray& all) { return {all.begin(), all.end()}; }

// Compares the kept seed with freshly made bytes, so a change in a stored form shows up here as a
// mismatch.
void expectKept(const char* target, const char* name, const std::vector<uint8_t>& made) {
  EXPECT_EQ(test::keptSeed(target, name, made), made) << target << "/" << name;
}

TEST(RecordSeeds, AreKept) {
  CPageManager first;
  CPageManager second;
  // A fixed name, since one made from the clock would change the bytes on every run.
  first.setThumbnailName("20240102030405006.page");
  first.setPageType(kPageRoll);
  addRecordObject(first, kObjectShape, "one", {1, 2, 3});
  addRecordObject(first, kObjectText, "two", {4});
  addRecordObject(second, kObjectGroup, "three", {});
  std::vector<CPageManager*> pages{&first, &second};
  // Borrowed pointers: the first page keeps owning its objects.
  std::vector<CLMXObject*> objects{first.objects()[0].get(), first.objects()[1].get()};

  QByteArray project;
  ASSERT_TRUE(writeProjectBytes({1920, 1080}, pages, &project));
  expectKept("project_file", "two-pages", bytes(project));

  ArchiveWriter record;
  record.writeObject(&first);
  expectKept("page_record", "record", bytes(0, record.data()));
  ArchiveWriter snapshot;
  first.storeSnapshot(snapshot);
  expectKept("page_record", "snapshot", bytes(1, snapshot.data()));

  ByteWriter buffer;
  ASSERT_TRUE(first.WriteToBuffer(buffer));
  expectKept("page_buffer", "file", bytes(0, buffer.data()));
  // Held in a variable because it is kept twice, bare under 2 and wrapped for the clipboard under
  // 4.
  const QByteArray objectBlock = *buildObjectBlock(objects);
  expectKept("page_buffer", "objects", bytes(2, objectBlock));
  expectKept("page_buffer", "pages", bytes(3, *buildPageBlock(pages)));
  expectKept("page_buffer", "clipboard",
             bytes(4, wrapClipboardBlock(ClipboardBlock::Objects, objectBlock)));
}

}  // namespace
}  // namespace orvella
