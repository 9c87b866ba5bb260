#include "objects/media_record.h"

namespace orvella {

namespace {
constexpr float kRecordVersion = 1.3f;
}

void writeRecordHeader(ArchiveWriter& out) {
  out.f32(kRecordVersion);
  out.u32(0);
  out.u32(0);
}

uint32_t readRecordHeader(ArchiveReader& in) {
  in.f32();
  in.u32();
  return in.u32();
}

void writeRect(ByteWriter& out, const RectI& rect) {
  out.i32(rect.l);
  out.i32(rect.t);
  out.i32(rect.r);
  out.i32(rect.b);
}

RectI readRect(ByteReader& in) {
  RectI r;
  r.l = in.i32();
  r.t = in.i32();
  r.r = in.i32();
  r.b = in.i32();
  return r;
}

void writePathField(ByteWriter& out, const QString& path) {
  const bool fits = static_cast<size_t>(path.size()) < kMediaPathUnits;
  for (size_t i = 0; i < kMediaPathUnits; ++i) {
    const bool inPath = fits && i < static_cast<size_t>(path.size());
    out.u16(inPath ? path.at(static_cast<qsizetype>(i)).unicode() : 0);
  }
}

std::optional<QString> readPathField(ByteReader& in) {
  QString path;
  bool terminated = false;
  for (size_t i = 0; i < kMediaPathUnits; ++i) {
    const char16_t unit = in.u16();
    if (unit == 0) terminated = true;
    if (!terminated) path.append(QChar(unit));
  }
  if (!in.ok() || !terminated) return std::nullopt;
  return path;
}

}  // namespace orvella
