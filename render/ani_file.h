// Animation files of our own two kinds, told apart by extension: a frame count, the frame size
// and a table of frame offsets (all u32, no magic number), then the frame records. "ANI32" frames
// are run-length packets, "LMXANI" frames Huffman blocks. Frames decode to width x height
// 0xAARRGGBB pixels, straight alpha, top row first. The program writes ANI32 and reads both.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include <QSaveFile>
#include <QString>

#include "pixel/pixel.h"
#include "platform/read_only_file.h"

class QIODevice;

// Codes one row of n >= 1 pixels into out, which has room for 5 n bytes; returns the bytes
// written. The packets are the ones earlier versions write, byte for byte.
int RleEncodeRow(int n, const uint32_t* row, uint8_t* out);

// Unpacks the code-length table at the start of the block and decodes the rest into out, whose
// capacity *outLength gives; *outLength becomes the bytes produced. The first failing status.
PixelStatus HuffmanDecompressBlock(const uint8_t* block, int blockLength, uint8_t* out,
                                   int* outLength);

namespace orvella {

constexpr int kAnimationMaxSide = 8192;
constexpr int kAnimationFramesPerSecond = 30;
constexpr uint64_t kAnimationHeaderBytes = 12;

enum class AnimationCodec { RunLength, Huffman };

// The packets of a frame, every row coded by itself: at most 5 bytes a pixel.
size_t rleEncodeFrame(const uint32_t* pixels, int width, int height, uint8_t* out);

// Fills width x height pixels from the packets. The stream carries no row ends, so a packet may
// run on into the next row; pixels past the frame's end are dropped. False when the packets end
// before the frame is full.
bool rleDecodeFrame(std::span<const uint8_t> packets, uint32_t* out, int width, int height);

// An animation file opened for reading frames by index, any order. One thread at a time.
class AnimationFile {
 public:
  // False unless the header is sound: 1 <= width, height <= 8192, the table inside the file and
  // every offset inside the file past the table.
  bool open(const QString& path, AnimationCodec codec);

  int frameCount() const { return static_cast<int>(offsets_.size()); }
  int width() const { return width_; }
  int height() const { return height_; }

  // Decodes the frame into out (width x height pixels). False for a bad index or a frame that is
  // not whole; out may then hold part of a frame.
  bool readFrame(int index, uint32_t* out);

 private:
  ReadOnlyFile file_;
  AnimationCodec codec_ = AnimationCodec::RunLength;
  int width_ = 0;
  int height_ = 0;
  std::vector<uint32_t> offsets_;
  // The packed bytes of one frame; its size is the largest frame record the file may hold.
  std::unique_ptr<uint8_t[]> packed_;
  size_t packedBytes_ = 0;
};

// Writes an ANI32 file through a temporary file beside the target, which is replaced only by
// finish(). Frames start at a given offset, so the table can leave room for frames that are
// skipped; the header and the table are written last.
class Ani32Writer {
 public:
  Ani32Writer() = default;
  ~Ani32Writer();  // an unfinished file is dropped
  Ani32Writer(const Ani32Writer&) = delete;
  Ani32Writer& operator=(const Ani32Writer&) = delete;

  // firstFrameOffset must leave room for the header and maxFrames offsets.
  bool open(const QString& path, int width, int height, int maxFrames, uint64_t firstFrameOffset);
  // Appends one frame; false when it was not written: the table is full, the frame would end past
  // what 32-bit offsets reach, or a write failed (then failed() is true and finish() fails).
  bool writeFrame(const uint32_t* pixels);
  // Writes the header and the table and replaces the target; false on any failure.
  bool finish();

  int frameCount() const { return static_cast<int>(offsets_.size()); }
  bool failed() const { return failed_; }

 private:
  std::unique_ptr<QSaveFile> file_;
  int width_ = 0;
  int height_ = 0;
  int maxFrames_ = 0;
  uint64_t end_ = 0;
  std::vector<uint32_t> offsets_;
  std::unique_ptr<uint8_t[]> scratch_;
  bool failed_ = false;
};

}  // namespace orvella

// A run-length frame record at the file's position: the packed byte count L, then the packets,
// coded from the pixels in scratch (room for 5 bytes a pixel). False when a write falls short.
bool WriteRleFrame(const uint32_t* pixels, uint8_t* scratch, int width, int height,
                   QIODevice* file);

// The frame records at offset, decoded into out (width x height pixels) through packed, whose
// size bounds the packed byte count L the record may give.
//  - run-length: u32 L, then L bytes of packets that must fill the frame;
//  - Huffman: u32 H, u32 L, then an L-byte block; 2 H must be the frame's byte count and the block
//    must decode to exactly that.
bool ReadRleFrame(std::span<uint8_t> packed, uint32_t* out, int width, int height,
                  const orvella::ReadOnlyFile& file, uint64_t offset);
bool ReadHuffmanFrame(std::span<uint8_t> packed, uint32_t* out, int width, int height,
                      const orvella::ReadOnlyFile& file, uint64_t offset);
