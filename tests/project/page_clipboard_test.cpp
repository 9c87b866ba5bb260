/*
 * Checks how blocks of pages or objects are framed for the clipboard and read back. A block gets a
 * header with magic, version and length, travels under a MIME type of its kind, and is returned
 * only if the header fits. Inside the frame, a page block is a page count followed by the page
 * records, and reading it yields every page or nothing.
 */
#include "project/page_clipboard.h"

#include <gtest/gtest.h>

#include "tests/project/record_fakes.h"

namespace orvella {
namespace {

using test::addRecordObject;
using test::hex;
using test::le32;
using test::RecordsTest;

TEST(ClipboardBlock, HeaderTellsOurBlocksFromForeignBytes) {
  const QByteArray block = le32(2) + hex("0102030405");
  const QByteArray pages = wrapClipboardBlock(ClipboardBlock::Pages, block);
  // The header has twelve bytes: magic, version 1 and the total length, which includes the header
  // itself. The block here has 4 + 5 = 9 bytes, so the length says 21.
  EXPECT_EQ(pages.first(12), hex("4F565047 01000000") + le32(12 + block.size()));
  EXPECT_EQ(unwrapClipboardBlock(ClipboardBlock::Pages, pages), block);

  // Overwrites four bytes in a copy, so each case starts from the intact block and has a single
  // fault.
  auto patched = [&](int at, const QByteArray& b) { return QByteArray(pages).replace(at, 4, b); };
  const struct {
    const char* name;
    QByteArray data;
  } foreign[] = {
      {"the objects' magic", wrapClipboardBlock(ClipboardBlock::Objects, block)},
      {"another version", patched(4, le32(2))},
      {"length one short", patched(8, le32(12 + block.size() - 1))},
      {"length one long", patched(8, le32(12 + block.size() + 1))},
      {"a byte more than the length", pages + '\0'},
      {"shorter than the header", pages.first(11)},
      {"bare block", block},
  };
  for (const auto& f : foreign)
    EXPECT_FALSE(unwrapClipboardBlock(ClipboardBlock::Pages, f.data)) << f.name;
}

TEST(ClipboardBlock, EachKindTravelsUnderItsOwnType) {
  MemoryClipboard clipboard;
  // An empty clipboard gives no block, which differs from the block with a count of zero stored
  // next.
  EXPECT_FALSE(clipboardBlock(clipboard, ClipboardBlock::Pages));
  ASSERT_TRUE(putClipboardBlock(clipboard, ClipboardBlock::Objects, le32(0)));
  EXPECT_TRUE(clipboard.mimeData()->hasFormat(kObjectsMimeType));
  EXPECT_EQ(clipboardBlock(clipboard, ClipboardBlock::Objects), le32(0));
  // A block of objects is not offered as pages, since each kind is looked up under its own type.
  EXPECT_FALSE(clipboardBlock(clipboard, ClipboardBlock::Pages));

  // Bytes some other program put under our type, without our header.
  auto data = std::make_unique<QMimeData>();
  data->setData(kObjectsMimeType, le32(0));
  clipboard.setMimeData(std::move(data));
  EXPECT_FALSE(clipboardBlock(clipboard, ClipboardBlock::Objects));
}

TEST(ClipboardBlock, SystemClipboardHoldsTheBlock) {
  SystemClipboard clipboard;
  ASSERT_TRUE(putClipboardBlock(clipboard, ClipboardBlock::Pages, le32(0)));
  EXPECT_EQ(clipboardBlock(clipboard, ClipboardBlock::Pages), le32(0));
}

// Compares pages through their written form, which covers all that a page saves.
QByteArray pageBuffer(const CPageManager& page) {
  ByteWriter w;
  EXPECT_TRUE(page.WriteToBuffer(w));
  return w.take();
}

TEST_F(RecordsTest, PageBlockReadsAllPagesOrNone) {
  std::unique_ptr<CPageManager> first = newPage();
  std::unique_ptr<CPageManager> second = newPage();
  addRecordObject(*first, kObjectShape, "", {1});
  // The two pages differ in type and objects, so pages returned in the wrong order would be
  // noticed.
  second->setPageType(kPageCrawl);
  addRecordObject(*second, kObjectText, "", {2, 3});
  std::vector<CPageManager*> pages{first.get(), second.get()};
  const std::optional<QByteArray> block = buildPageBlock(pages);
  ASSERT_TRUE(block);
  EXPECT_EQ(block->first(4), le32(2));
  // The four bytes of the count and the two records make up the whole block, with no padding
  // between them.
  EXPECT_EQ(static_cast<size_t>(block->size()),
            4 + first->GetBufferSize() + second->GetBufferSize());

  int made = 0;
  const PageFactory factory = [&] {
    ++made;
    return newPage();
  };
  auto read = readPageBlock(*block, factory, &test::makeRecordObject);
  ASSERT_TRUE(read);
  ASSERT_EQ(read->size(), 2u);
  EXPECT_EQ(pageBuffer(*(*read)[0]), pageBuffer(*first));
  EXPECT_EQ(pageBuffer(*(*read)[1]), pageBuffer(*second));

  // The count must agree with the records and the records must use up the bytes exactly. The cut
  // block still holds a complete first page, which must not be returned alone.
  const struct {
    const char* name;
    QByteArray bytes;
  } broken[] = {
      {"count beyond the pages", QByteArray(*block).replace(0, 4, le32(3))},
      {"count above the cap", le32(kMaxClipboardPages + 1)},
      {"a byte too many", *block + '\0'},
      {"last page cut short", block->chopped(1)},
  };
  for (const auto& b : broken)
    EXPECT_FALSE(readPageBlock(b.bytes, factory, &test::makeRecordObject)) << b.name;
}

}  // namespace
}  // namespace orvella
