// Reads a string, an object list (values and groups that nest lists) and trailing strings from the
// input. What reads in full must write back and read again to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/archive.h"

namespace {

using orvella::ArchiveObject;
using orvella::ArchiveReader;
using orvella::ArchiveWriter;

struct FuzzValue : ArchiveObject {
  int32_t number = 0;
  QString label;
  std::string_view className() const override { return "CFuzzValue"; }
  void store(ArchiveWriter& out) const override {
    out.i32(number);
    out.writeString(label);
  }
  bool load(ArchiveReader& in) override {
    number = in.i32();
    label = in.readString();
    // A number of -1 makes the load fail, so an input can also produce an object that refuses its
    // own data.
    return number != -1;
  }
};

struct FuzzGroup : ArchiveObject {
  std::vector<std::unique_ptr<ArchiveObject>> children;
  std::string_view className() const override { return "CFuzzGroup"; }
  void store(ArchiveWriter& out) const override { out.writeObjectList(children); }
  // Children come through the same reader and so the same class registry, which lets groups nest
  // in groups.
  bool load(ArchiveReader& in) override { return in.readObjectList(children); }
};

// Built on the first call and kept for the whole process, since each reader is handed a pointer to
// it.
const orvella::ArchiveClassRegistry& fuzzClasses() {
  static const orvella::ArchiveClassRegistry classes = [] {
    orvella::ArchiveClassRegistry c;
    c.add("CFuzzValue", 0, [] { return std::make_unique<FuzzValue>(); });
    c.add("CFuzzGroup", 0, [] { return std::make_unique<FuzzGroup>(); });
    return c;
  }();
  return classes;
}

struct Parsed {
  QString title;
  std::vector<std::unique_ptr<ArchiveObject>> objects;
  std::vector<QString> tail;
};

bool parse(QByteArrayView data, Parsed& out) {
  ArchiveReader r(data, &fuzzClasses());
  r.setCodePage(orvella::AnsiCodePage::Cp949);
  out.title = r.readString();
  r.readObjectList(out.objects);
  while (r.ok() && r.remaining() > 0) out.tail.push_back(r.readString());
  // A failed read must give a status other than Ok and a fault offset within the input; for 10
  // bytes, offset 10 passes and 11 aborts.
  if (!r.ok() && (r.status() == orvella::ArchiveStatus::Ok || r.faultOffset() > r.size())) abort();
  return r.ok();
}

// Must keep the order parse reads in. The tail goes last without a count, because parse takes
// strings until the bytes run out.
QByteArray write(const Parsed& p) {
  ArchiveWriter w;
  w.writeString(p.title);
  w.writeObjectList(p.objects);
  for (const QString& s : p.tail) w.writeString(s);
  return w.take();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Parsed first;
  if (!parse(QByteArrayView(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)),
             first))
    return 0;
  // The second write is compared with this one, not with the input, which may encode the same
  // content differently.
  const QByteArray written = write(first);
  Parsed second;
  if (!parse(written, second) || write(second) != written) abort();
  return 0;
}
