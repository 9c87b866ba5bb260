#include "objects/record_fields.h"

namespace orvella {

namespace {
constexpr float kRecordVersion = 1.3f;
}  // namespace

void writeRecordHeader(ByteWriter& out) {
  out.f32(kRecordVersion);
  out.u32(0);
  out.u32(0);
}

uint32_t readRecordHeader(ByteReader& in) {
  in.skip(8);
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

}  // namespace orvella
