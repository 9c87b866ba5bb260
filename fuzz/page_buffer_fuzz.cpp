// Reads the input, after a first byte that picks the reader, as a page buffer (file form or
// pasted form), an object block, a page block or object clipboard data with its header. Pages
// have no project, so nothing is imported. What reads in full must write back stably.
#include <memory>
#include <optional>

#include "fuzz/records_fuzz.h"
#include "project/page_clipboard.h"
#include "project/page_manager.h"

namespace {

using orvella::ByteReader;
using orvella::ByteWriter;
using orvella::test::makeRealOrRecordObject;

std::unique_ptr<CPageManager> readPage(QByteArrayView bytes) {
  auto page = std::make_unique<CPageManager>();
  ByteReader in(bytes);
  if (!page->ReadFromBuffer(in, &makeRealOrRecordObject)) return nullptr;
  return page;
}

QByteArray writePage(const CPageManager& page) {
  ByteWriter out;
  if (!page.WriteToBuffer(out)) std::abort();
  return out.take();
}

void objectBlock(QByteArrayView block) {
  CPageManager page;
  if (!page.ReadObjectClipboard(block, &page, &makeRealOrRecordObject)) return;
  std::vector<CLMXObject*> objects;
  for (const auto& object : page.objects()) objects.push_back(object.get());
  if (!orvella::buildObjectBlock(objects)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const QByteArrayView bytes = orvella::fuzz::view(data + 1, size - 1);
  switch (data[0] % 5) {
    case 0:
      if (const auto page = readPage(bytes))
        orvella::fuzz::checkStable(writePage(*page), readPage, writePage);
      break;
    case 1: {
      CPageManager page;
      ByteReader in(bytes);
      page.ImportFromBuffer(in, &makeRealOrRecordObject);
      break;
    }
    case 2:
      objectBlock(bytes);
      break;
    case 3:
      orvella::readPageBlock(
          bytes, [] { return std::make_unique<CPageManager>(); }, &makeRealOrRecordObject);
      break;
    case 4:
      if (const auto block = orvella::unwrapClipboardBlock(orvella::ClipboardBlock::Objects, bytes))
        objectBlock(*block);
      break;
  }
  return 0;
}
