/*
 * Writes and reads a rectangle as four 32-bit integers in the order left, top, right, bottom.
 */
#include "objects/record_fields.h"

namespace orvella {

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
