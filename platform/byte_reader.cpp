/*
 * Turns fixed-width integers, floats and raw runs into little-endian bytes and back, whatever the
 * host's byte order. Each read goes through the reader's take(), which checks the bounds and moves
 * the cursor. Each non-empty write goes through place(), which grows the array and moves the
 * cursor.
 */
#include "platform/byte_reader.h"

#include <bit>
#include <cstring>
#include <utility>

namespace orvella {

namespace {

template <class T>
T loadLe(const uint8_t* p) {
  T v = 0;
  // Null comes from a take() that failed and leaves v at zero. Otherwise byte i lands at bit 8 *
  // i, so 0x34, 0x12 gives 0x1234.
  if (p)
    for (size_t i = 0; i < sizeof(T); ++i) v |= static_cast<T>(static_cast<T>(p[i]) << (8 * i));
  return v;
}

template <class T>
void storeLe(uint8_t* p, T v) {
  for (size_t i = 0; i < sizeof(T); ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

ByteReader::ByteReader(const uint8_t* data, size_t size) : data_(data), size_(data ? size : 0) {}

ByteReader::ByteReader(QByteArrayView data)
    : ByteReader(reinterpret_cast<const uint8_t*>(data.data()), static_cast<size_t>(data.size())) {}

const uint8_t* ByteReader::take(size_t n) {
  // Comparing with remaining() avoids the overflow pos_ + n could have; pos_ never exceeds size_,
  // so the subtraction cannot wrap.
  if (bad_ || n > remaining()) {
    bad_ = true;
    return nullptr;
  }
  const uint8_t* p = data_ + pos_;
  pos_ += n;
  return p;
}

uint8_t ByteReader::u8() { return loadLe<uint8_t>(take(1)); }
uint16_t ByteReader::u16() { return loadLe<uint16_t>(take(2)); }
uint32_t ByteReader::u32() { return loadLe<uint32_t>(take(4)); }
int32_t ByteReader::i32() { return static_cast<int32_t>(u32()); }
uint64_t ByteReader::u64() { return loadLe<uint64_t>(take(8)); }
float ByteReader::f32() { return std::bit_cast<float>(u32()); }

std::span<const uint8_t> ByteReader::bytes(size_t n) {
  const uint8_t* p = take(n);
  return p ? std::span<const uint8_t>(p, n) : std::span<const uint8_t>();
}

void ByteReader::skip(size_t n) { take(n); }

void ByteReader::seek(size_t pos) {
  if (bad_ || pos > size_)
    bad_ = true;
  else
    pos_ = pos;
}

uint8_t* ByteWriter::place(size_t n) {
  const size_t end = pos_ + n;
  // Grows only past the end, so overwriting earlier bytes keeps the tail. The pointer returned
  // holds only until the array next reallocates.
  if (end > static_cast<size_t>(data_.size())) data_.resize(static_cast<qsizetype>(end));
  uint8_t* p = reinterpret_cast<uint8_t*>(data_.data()) + pos_;
  pos_ = end;
  return p;
}

void ByteWriter::u8(uint8_t v) { *place(1) = v; }
void ByteWriter::u16(uint16_t v) { storeLe(place(2), v); }
void ByteWriter::u32(uint32_t v) { storeLe(place(4), v); }
void ByteWriter::i32(int32_t v) { u32(static_cast<uint32_t>(v)); }
void ByteWriter::u64(uint64_t v) { storeLe(place(8), v); }
void ByteWriter::f32(float v) { u32(std::bit_cast<uint32_t>(v)); }

void ByteWriter::bytes(std::span<const uint8_t> data) {
  // An empty span may carry a null pointer, which memcpy must not get.
  if (!data.empty()) std::memcpy(place(data.size()), data.data(), data.size());
}

void ByteWriter::seek(size_t pos) {
  if (pos > static_cast<size_t>(data_.size())) data_.resize(static_cast<qsizetype>(pos), '\0');
  pos_ = pos;
}

QByteArray ByteWriter::take() {
  // Without this reset the next write would start at the old offset in an empty array.
  pos_ = 0;
  return std::exchange(data_, QByteArray());
}

}  // namespace orvella
