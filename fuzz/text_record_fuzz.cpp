// Reads a text object from the input: the first byte picks the archive record (even) or the
// buffer record (odd) of the clipboard and page buffers. What reads in full must write back to as
// many bytes as the record says, and lay out.
#include <cstdint>
#include <cstdlib>

#include "objects/text_object.h"
#include "objects/text_services.h"
#include "platform/archive.h"

namespace {

// Every face counts as installed, so no font is looked up.
struct AllInstalled : orvella::FontCatalog {
  bool isInstalled(const QString&, uint8_t, uint8_t) const override { return true; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const AllInstalled catalog;
  orvella::setFontCatalog(&catalog);
  if (size == 0) return 0;
  const bool buffer = (data[0] & 1) != 0;
  const QByteArrayView bytes(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
  CLMXObjectText text;
  // Whatever was read must lay out and answer the caret's questions without fault.
  const auto exercise = [&text] {
    text.LayoutText();
    const int n = static_cast<int>(text.characters().size());
    text.CharIndexFromPoint(50, 50);
    text.GetCaretRect(n / 2);
    text.GetCaretRect(n);
    text.GetBoundingRect();
  };
  if (buffer) {
    orvella::ByteReader in(bytes);
    if (!text.ReadBuffer(in, false)) return 0;
    orvella::ByteWriter out;
    text.WriteBuffer(out);
    if (out.data().size() != text.GetBufferSize()) std::abort();
    exercise();
  } else {
    orvella::ArchiveReader in(bytes);
    if (!text.load(in) || !in.ok()) return 0;
    orvella::ArchiveWriter out;
    text.store(out);
    if (static_cast<size_t>(out.data().size()) != 4120 + 118 * text.characters().size()) std::abort();
    exercise();
  }
  return 0;
}
