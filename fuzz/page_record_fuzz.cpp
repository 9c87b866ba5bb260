// Reads the input as a page record with its class tag (first byte even) or as a page snapshot
// (odd); what reads in full must write back stably, and render.
#include <memory>

#include "fuzz/records_fuzz.h"
#include "project/page_manager.h"

namespace {

using orvella::ArchiveReader;
using orvella::ArchiveWriter;

struct Form {
  bool snapshot;

  std::unique_ptr<CPageManager> read(QByteArrayView bytes) const {
    ArchiveReader in(bytes, &orvella::fuzz::classes());
    std::unique_ptr<CPageManager> page;
    if (snapshot) {
      page = std::make_unique<CPageManager>();
      if (!page->loadSnapshot(in)) return nullptr;
    } else {
      page = in.readObject<CPageManager>();
    }
    return in.ok() ? std::move(page) : nullptr;
  }

  QByteArray write(const CPageManager& page) const {
    ArchiveWriter out;
    if (snapshot)
      page.storeSnapshot(out);
    else
      out.writeObject(&page);
    return out.take();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const Form form{(data[0] & 1) != 0};
  const std::unique_ptr<CPageManager> first = form.read(orvella::fuzz::view(data + 1, size - 1));
  if (!first) return 0;
  orvella::fuzz::checkStable(
      form.write(*first), [&](QByteArrayView b) { return form.read(b); },
      [&](const CPageManager& p) { return form.write(p); });
  orvella::fuzz::renderPage(*first);
  return 0;
}
