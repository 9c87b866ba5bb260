#pragma once

// The per-character layer cache of a text object: one record per character holding the four
// rendered layer images of that character (fill, edge, outline, shadow), kept parallel to the
// object's character array. Equal characters may share one set of buffers, so a record's buffers
// are freed only when no other record still points at them.
//
// Not thread-safe: each text object owns its cache and renders into it on one thread at a time.

#include <cstdint>
#include <vector>

#include <QPoint>

// One character's images: each layer width x height premultiplied pixels from allocImagePixels,
// or null when the layer is empty. x and y place the images in page coordinates.
struct stFES {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  uint32_t* layers[4] = {nullptr, nullptr, nullptr, nullptr};
};

class CFESArray {
 public:
  CFESArray() = default;
  ~CFESArray();
  CFESArray(const CFESArray&) = delete;
  CFESArray& operator=(const CFESArray&) = delete;

  int GetSize() const { return static_cast<int>(records_.size()); }
  // The record at i, which must be in range.
  const stFES& GetAt(int i) const { return records_[static_cast<size_t>(i)]; }
  // Names the buffers record i holds, 0 for none: a new value whenever they are replaced, never
  // one this array gave before, so a freed buffer's address reused for other pixels is told
  // apart. Moving a record keeps its stamp. i must be in range.
  uint64_t StampAt(int i) const { return stamps_[static_cast<size_t>(i)]; }

  // Grows with empty records, or shrinks, freeing the buffers of the records dropped.
  void SetSize(int n);
  // Inserts the record before i (i is clamped to 0..size), taking over its buffers.
  void InsertAt(int i, const stFES& record);
  // Stores the record at i, growing the array with empty records when i is past the end. The
  // record that was there is freed first, unless it holds the new record's buffers.
  void SetAt(int i, const stFES& record);
  // Moves record i by d; an index out of range is ignored.
  void OffsetAt(int i, QPoint d);
  // Clears record i's buffers: freed when no other record holds them, else only forgotten.
  void FreeAt(int i);
  void FreeAll();
  // Frees record i, then removes it.
  void RemoveAt(int i);

 private:
  bool inRange(int i) const { return i >= 0 && i < GetSize(); }
  // Whether a record other than i holds the buffer.
  bool heldElsewhere(int i, const uint32_t* buffer) const;

  uint64_t stampFor(const stFES& record);

  std::vector<stFES> records_;
  std::vector<uint64_t> stamps_;  // parallel to records_
  uint64_t lastStamp_ = 0;
};
