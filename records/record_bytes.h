#pragma once

#include <bit>
#include <cstring>
#include <limits>
#include <type_traits>

#include <QByteArray>
#include <QByteArrayView>

static_assert(std::endian::native == std::endian::little, "records are stored as their own bytes");
static_assert(std::numeric_limits<float>::is_iec559, "stored floats are IEEE single precision");

namespace orvella {

// A stored record is its own bytes: packed, little-endian, no pointers.
template <typename T>
concept StoredRecord = std::is_trivially_copyable_v<T> && std::is_standard_layout_v<T>;

// Takes exactly sizeof(T) bytes; any other length is refused and the record left as it was.
template <StoredRecord T>
bool recordFromBytes(QByteArrayView bytes, T& record) {
  if (bytes.size() != static_cast<qsizetype>(sizeof(T))) return false;
  std::memcpy(static_cast<void*>(&record), bytes.data(), sizeof(T));
  return true;
}

template <StoredRecord T>
QByteArray recordToBytes(const T& record) {
  return QByteArray(reinterpret_cast<const char*>(&record), sizeof(T));
}

// The records without a constructor of their own start as all zero bytes.
template <StoredRecord T>
void zeroFill(T& record) {
  std::memset(static_cast<void*>(&record), 0, sizeof(T));
}

}  // namespace orvella
