#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include <QByteArray>
#include <QByteArrayView>

namespace orvella {

// Little-endian reads from a buffer the caller keeps alive. A read that does not fit marks the
// reader bad: it returns zero (or an empty span) and the reader stays bad. Once bad, nothing moves
// any more, so offset() is where the first fault happened and the caller checks ok() once.
class ByteReader {
 public:
  ByteReader(const uint8_t* data, size_t size);
  explicit ByteReader(QByteArrayView data);
  // The reader keeps no copy: a temporary array would be gone before the first read.
  explicit ByteReader(QByteArray&&) = delete;

  uint8_t u8();
  uint16_t u16();
  uint32_t u32();
  int32_t i32();
  uint64_t u64();
  float f32();
  // A view into the buffer; empty on a short read.
  std::span<const uint8_t> bytes(size_t n);
  void skip(size_t n);
  void seek(size_t pos);  // pos may equal size(); beyond it is a fault

  // Marks the reader bad where it stands, for a fault the caller finds in the values it read.
  void fail() { bad_ = true; }

  bool ok() const { return !bad_; }
  size_t offset() const { return pos_; }
  size_t size() const { return size_; }
  size_t remaining() const { return size_ - pos_; }

 private:
  // The next n bytes, or null (and bad) when they are not all there.
  const uint8_t* take(size_t n);

  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
  bool bad_ = false;
};

// Little-endian writes into a growing byte array. seek() may move back to overwrite earlier bytes
// or forward past the end, which zero-fills the gap at once.
class ByteWriter {
 public:
  void u8(uint8_t v);
  void u16(uint16_t v);
  void u32(uint32_t v);
  void i32(int32_t v);
  void u64(uint64_t v);
  void f32(float v);
  void bytes(std::span<const uint8_t> data);
  void seek(size_t pos);

  size_t position() const { return pos_; }
  const QByteArray& data() const { return data_; }
  QByteArray take();

 private:
  // n bytes at the cursor to overwrite or append, with the cursor moved past them.
  uint8_t* place(size_t n);

  QByteArray data_;
  size_t pos_ = 0;
};

}  // namespace orvella
