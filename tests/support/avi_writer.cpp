/*
 * Builds a small AVI file in memory from frames whose bytes are ready to store. One growing buffer
 * takes nested RIFF chunks: the header lists, the frame data, then an index whose offsets are
 * noted while the frames are written. Sizes are filled in as chunks close, so inner chunks must
 * close before outer ones. A separate helper turns top-down rows into the padded bottom-up layout
 * of uncompressed frames.
 */
#include "tests/support/avi_writer.h"

#include <algorithm>
#include <cstring>

namespace orvella::test {

namespace {

class Riff {
 public:
  void u16(uint32_t v) {
    out_.push_back(uint8_t(v));
    out_.push_back(uint8_t(v >> 8));
  }
  void u32(uint32_t v) {
    u16(v & 0xffff);
    u16(v >> 16);
  }
  void bytes(std::span<const uint8_t> b) { out_.insert(out_.end(), b.begin(), b.end()); }
  // A chunk (or, with a list type, a list) whose size end() fills in.
  size_t begin(uint32_t id, uint32_t listType = 0) {
    u32(id);
    // An offset and not a pointer, because the buffer may move as it grows.
    const size_t at = out_.size();
    u32(0);
    if (listType) u32(listType);
    return at;
  }
  void end(size_t at) {
    // Counts what follows the size field. The padding byte is added afterwards, outside this size
    // but inside the parent's. A 3-byte chunk at the start has at = 4 and 11 bytes written, so 11
    // - 4 - 4 = 3.
    const uint32_t size = uint32_t(out_.size() - at - 4);
    std::memcpy(out_.data() + at, &size, 4);
    if (out_.size() % 2) out_.push_back(0);
  }
  size_t size() const { return out_.size(); }
  std::vector<uint8_t> take() { return std::move(out_); }

 private:
  std::vector<uint8_t> out_;
};

}  // namespace

std::vector<uint8_t> aviFile(const AviVideo& v) {
  const uint32_t frames = uint32_t(v.frames.size());
  const uint32_t chunkId = v.compression ? fourCc("00dc") : fourCc("00db");
  uint32_t largest = 0;
  for (const auto& f : v.frames) largest = std::max<uint32_t>(largest, uint32_t(f.size()));

  Riff r;
  const size_t riff = r.begin(fourCc("RIFF"), fourCc("AVI "));
  const size_t hdrl = r.begin(fourCc("LIST"), fourCc("hdrl"));
  const size_t avih = r.begin(fourCc("avih"));
  // Microseconds per frame: scale 1 and rate 25 give 40000. Rate 0 gives 0 instead of a division
  // by zero.
  r.u32(v.rate ? uint32_t(1000000ull * v.scale / v.rate) : 0);
  r.u32(0);     // max bytes per second
  r.u32(0);     // padding granularity
  r.u32(0x10);  // has an index
  r.u32(frames);
  r.u32(0);  // initial frames
  r.u32(1);  // streams
  r.u32(largest);
  r.u32(uint32_t(v.width));
  r.u32(uint32_t(v.height));
  for (int i = 0; i < 4; ++i) r.u32(0);
  r.end(avih);

  const size_t strl = r.begin(fourCc("LIST"), fourCc("strl"));
  const size_t strh = r.begin(fourCc("strh"));
  r.u32(fourCc("vids"));
  r.u32(v.compression);
  r.u32(0);  // flags
  r.u16(0);  // priority
  r.u16(0);  // language
  r.u32(0);  // initial frames
  r.u32(v.scale);
  r.u32(v.rate);
  r.u32(0);  // start
  r.u32(frames);
  r.u32(largest);
  r.u32(0xffffffff);  // quality
  r.u32(0);           // sample size
  r.u16(0);
  r.u16(0);
  r.u16(uint32_t(v.width));
  r.u16(uint32_t(v.height));
  r.end(strh);
  const size_t strf = r.begin(fourCc("strf"));
  r.u32(40);
  r.u32(uint32_t(v.width));
  r.u32(uint32_t(v.height));
  r.u16(1);
  r.u16(uint32_t(v.bitCount));
  r.u32(v.compression);
  r.u32(largest);
  r.u32(0);
  r.u32(0);
  r.u32(uint32_t(v.palette.size()));
  r.u32(0);
  for (uint32_t c : v.palette) r.u32(c & 0xffffff);
  r.end(strf);
  r.end(strl);
  r.end(hdrl);

  const size_t movi = r.begin(fourCc("LIST"), fourCc("movi"));
  const size_t moviType = movi + 4;  // index offsets count from the list's type field
  std::vector<uint32_t> offsets;
  for (const auto& f : v.frames) {
    // Taken before the chunk opens, so it points at the chunk id; the first frame gets 4, just
    // past the list type.
    offsets.push_back(uint32_t(r.size() - moviType));
    const size_t chunk = r.begin(chunkId);
    r.bytes(f);
    r.end(chunk);
  }
  r.end(movi);

  const size_t idx1 = r.begin(fourCc("idx1"));
  for (size_t i = 0; i < v.frames.size(); ++i) {
    r.u32(chunkId);
    r.u32(0x10);  // key frame
    r.u32(offsets[i]);
    r.u32(uint32_t(v.frames[i].size()));
  }
  r.end(idx1);
  r.end(riff);
  return r.take();
}

std::vector<uint8_t> dibBytes(std::span<const uint8_t> topDownRows, int width, int height,
                              int bytesPerPixel) {
  const size_t row = size_t(width) * size_t(bytesPerPixel);
  // Rows are padded to a multiple of 4 bytes: 3 pixels of 3 bytes take 9 and become 12, the last
  // three staying zero.
  const size_t stride = (row + 3) / 4 * 4;
  std::vector<uint8_t> out(stride * size_t(height), 0);
  for (int y = 0; y < height; ++y)
    std::memcpy(out.data() + size_t(height - 1 - y) * stride, topDownRows.data() + size_t(y) * row,
                row);
  return out;
}

}  // namespace orvella::test
