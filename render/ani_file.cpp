#include "render/ani_file.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

#include <QIODevice>

#include "platform/byte_reader.h"
#include "platform/files.h"
#include "render/rle_packets.h"

static_assert(std::endian::native == std::endian::little, "pixels are copied as stored");

namespace {

inline uint32_t load32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

inline uint8_t* put32(uint8_t* p, uint32_t v) {
  std::memcpy(p, &v, 4);
  return p + 4;
}

uint64_t framePixels(int width, int height) {
  return static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
}

// The longest packet stream a frame can need: a literal of one pixel each, 5 bytes a pixel.
uint64_t maxRlePackedBytes(int width, int height) { return 5 * framePixels(width, height); }

// A Huffman block as long as two frames, plus room for the code-length table (which weighs in
// tiny frames), is more than any real coding of one needs.
uint64_t maxHuffmanPackedBytes(int width, int height) {
  return 8 * framePixels(width, height) + 1024;
}

// The shortest record a frame can have: runs of 128 pixels, or a code of one bit a byte (with at
// least a byte of code-length table).
uint64_t minRecordBytes(orvella::AnimationCodec codec, int width, int height) {
  const uint64_t n = framePixels(width, height);
  return codec == orvella::AnimationCodec::RunLength ? 4 + (n + 127) / 128 * 5 : 8 + 1 + n / 2;
}

// The first `count` (at most 3) u32 fields of a record at offset.
bool readRecordHeader(const orvella::ReadOnlyFile& file, uint64_t offset, uint32_t* fields,
                      int count) {
  uint8_t bytes[12];
  if (count < 1 || count > 3) return false;
  const size_t n = 4 * static_cast<size_t>(count);
  if (!file.readAt(offset, bytes, n)) return false;
  for (int i = 0; i < count; ++i) fields[i] = load32(bytes + 4 * i);
  return true;
}

// Whether L packed bytes after a record header of headerBytes at offset fit the file and packed.
bool packedFits(uint64_t length, size_t packedBytes, const orvella::ReadOnlyFile& file,
                uint64_t offset, uint64_t headerBytes) {
  const uint64_t start = offset + headerBytes;
  return length >= 1 && length <= packedBytes && start <= file.size() &&
         length <= file.size() - start;
}

bool writeRleRecord(const uint8_t* packets, size_t length, QIODevice* file) {
  uint8_t field[4];
  put32(field, static_cast<uint32_t>(length));
  const qint64 n = static_cast<qint64>(length);
  return file->write(reinterpret_cast<const char*>(field), 4) == 4 &&
         file->write(reinterpret_cast<const char*>(packets), n) == n;
}

}  // namespace

int RleEncodeRow(int n, const uint32_t* row, uint8_t* out) {
  uint8_t* o = out;
  const int last = n - 1;
  int i = 0;
  while (i < last) {
    int k = 0;
    if (row[i] == row[i + 1]) {
      // A run; the last pixel of the equal stretch starts the next packet.
      const uint32_t value = row[i];
      ++i;
      while (i < last && row[i] == row[i + 1] && k < 127) {
        ++k;
        ++i;
      }
      *o++ = static_cast<uint8_t>(0x80 | k);
      o = put32(o, value);
    } else {
      uint8_t* control = o++;
      o = put32(o, row[i++]);
      while (i < last && row[i] != row[i + 1] && k < 127) {
        o = put32(o, row[i++]);
        ++k;
      }
      *control = static_cast<uint8_t>(k);
    }
  }
  // The last pixel of a row is always a packet of its own.
  *o++ = 0x80;
  o = put32(o, row[last]);
  return static_cast<int>(o - out);
}

PixelStatus HuffmanDecompressBlock(const uint8_t* block, int blockLength, uint8_t* out,
                                   int* outLength) {
  if (!block || !out || !outLength) return kPixelNullPointer;
  int lengths[256];
  int tableBytes = blockLength;
  PixelStatus s = HuffmanUnpackCodeLengths(block, &tableBytes, lengths);
  if (s != kPixelOk) return s;
  HuffmanDecoderState* state = nullptr;
  s = HuffmanCreateDecoder(lengths, &state);
  if (s != kPixelOk) return s;
  s = HuffmanDecode(block + tableBytes, blockLength - tableBytes, out, outLength, state);
  AlignedFree(state);
  return s;
}

namespace orvella {

size_t rleEncodeFrame(const uint32_t* pixels, int width, int height, uint8_t* out) {
  size_t used = 0;
  for (int y = 0; y < height; ++y)
    used += static_cast<size_t>(
        RleEncodeRow(width, pixels + static_cast<size_t>(y) * static_cast<size_t>(width),
                     out + used));
  return used;
}

bool rleDecodeFrame(std::span<const uint8_t> packets, uint32_t* out, int width, int height) {
  return decodeRlePackets<4>(packets, out, framePixels(width, height), load32);
}

bool AnimationFile::open(const QString& path, AnimationCodec codec) {
  offsets_.clear();
  packed_.reset();
  packedBytes_ = 0;
  width_ = height_ = 0;
  codec_ = codec;
  uint32_t header[3];
  if (!file_.open(path) || !readRecordHeader(file_, 0, header, 3)) return false;
  const uint64_t size = file_.size();
  const uint32_t count = header[0];
  if (header[1] < 1 || header[1] > kAnimationMaxSide || header[2] < 1 ||
      header[2] > kAnimationMaxSide)
    return false;
  if (count > (size - kAnimationHeaderBytes) / 4 ||
      count > static_cast<uint32_t>(std::numeric_limits<int>::max()))
    return false;
  std::vector<uint8_t> table(4 * static_cast<size_t>(count));
  if (!file_.readAt(kAnimationHeaderBytes, table.data(), table.size())) return false;
  const uint64_t firstRecord = kAnimationHeaderBytes + table.size();
  std::vector<uint32_t> offsets(count);
  ByteReader r(table.data(), table.size());
  uint64_t earliest = size;
  for (uint32_t& offset : offsets) {
    offset = r.u32();
    if (offset < firstRecord || offset + uint64_t{4} > size) return false;
    earliest = std::min<uint64_t>(earliest, offset);
  }
  const int width = static_cast<int>(header[1]);
  const int height = static_cast<int>(header[2]);
  // A file in which not even the earliest frame has room for the shortest record holds no frame
  // at all; refusing it keeps a few bytes from claiming huge buffers.
  if (count > 0 && size - earliest < minRecordBytes(codec, width, height)) return false;
  const uint64_t formatBound = codec == AnimationCodec::RunLength
                                   ? maxRlePackedBytes(width, height)
                                   : maxHuffmanPackedBytes(width, height);
  if (count > 0) {
    packedBytes_ = static_cast<size_t>(std::min(formatBound, size));
    packed_.reset(new (std::nothrow) uint8_t[packedBytes_]);
    if (!packed_) return false;
  }
  offsets_ = std::move(offsets);
  width_ = width;
  height_ = height;
  return true;
}

bool AnimationFile::readFrame(int index, uint32_t* out) {
  if (!out || index < 0 || index >= frameCount()) return false;
  const std::span<uint8_t> packed(packed_.get(), packedBytes_);
  const uint64_t offset = offsets_[static_cast<size_t>(index)];
  return codec_ == AnimationCodec::RunLength
             ? ReadRleFrame(packed, out, width_, height_, file_, offset)
             : ReadHuffmanFrame(packed, out, width_, height_, file_, offset);
}

Ani32Writer::~Ani32Writer() {
  if (file_) file_->cancelWriting();
}

namespace {
constexpr qint64 kAni32Slack = 256;
}  // namespace

bool Ani32Writer::open(const QString& path, int width, int height, int maxFrames,
                       uint64_t firstFrameOffset) {
  file_.reset();
  offsets_.clear();
  failed_ = false;
  if (width < 1 || width > kAnimationMaxSide || height < 1 || height > kAnimationMaxSide ||
      maxFrames < 1 ||
      firstFrameOffset < kAnimationHeaderBytes + 4 * static_cast<uint64_t>(maxFrames) ||
      firstFrameOffset > std::numeric_limits<uint32_t>::max())
    return false;
  scratch_.reset(new (std::nothrow) uint8_t[maxRlePackedBytes(width, height)]);
  if (!scratch_) return false;
  auto file = std::make_unique<QSaveFile>(path);
  // The header and the table are written last; until then their room, and the unused bytes up to
  // the first frame, read as zeros. The file is made 256 bytes longer than that at once, so a
  // file whose frames take fewer bytes keeps the readers' length.
  const qint64 first = static_cast<qint64>(firstFrameOffset);
  if (!file->open(QIODevice::WriteOnly) || !file->resize(first + kAni32Slack) ||
      !file->seek(first))
    return false;
  file_ = std::move(file);
  width_ = width;
  height_ = height;
  maxFrames_ = maxFrames;
  end_ = firstFrameOffset;
  return true;
}

bool Ani32Writer::writeFrame(const uint32_t* pixels) {
  if (!file_ || failed_ || !pixels || frameCount() >= maxFrames_) return false;
  const size_t length = rleEncodeFrame(pixels, width_, height_, scratch_.get());
  // Offsets are u32: a frame that would end past their reach is not written.
  if (end_ + 4 + length > std::numeric_limits<uint32_t>::max()) return false;
  if (!writeRleRecord(scratch_.get(), length, file_.get())) {
    failed_ = true;
    return false;
  }
  offsets_.push_back(static_cast<uint32_t>(end_));
  end_ = static_cast<uint64_t>(file_->pos());
  return true;
}

bool Ani32Writer::finish() {
  if (!file_ || failed_) return false;
  std::vector<uint8_t> head(kAnimationHeaderBytes + 4 * offsets_.size());
  uint8_t* p = put32(head.data(), static_cast<uint32_t>(offsets_.size()));
  p = put32(p, static_cast<uint32_t>(width_));
  p = put32(p, static_cast<uint32_t>(height_));
  for (uint32_t offset : offsets_) p = put32(p, offset);
  const qint64 n = static_cast<qint64>(head.size());
  // Written as the frames come, with the header last at the start: Qt's save file flushes and
  // renames it, and the folder is flushed here.
  const bool ok = file_->seek(0) &&
                  file_->write(reinterpret_cast<const char*>(head.data()), n) == n &&
                  file_->commit() && syncFolderOf(file_->fileName());
  file_.reset();
  failed_ = !ok;
  return ok;
}

}  // namespace orvella

bool WriteRleFrame(const uint32_t* pixels, uint8_t* scratch, int width, int height,
                   QIODevice* file) {
  return writeRleRecord(scratch, orvella::rleEncodeFrame(pixels, width, height, scratch), file);
}

bool ReadRleFrame(std::span<uint8_t> packed, uint32_t* out, int width, int height,
                  const orvella::ReadOnlyFile& file, uint64_t offset) {
  uint32_t length = 0;
  if (!readRecordHeader(file, offset, &length, 1) ||
      length > maxRlePackedBytes(width, height) ||
      !packedFits(length, packed.size(), file, offset, 4) ||
      !file.readAt(offset + 4, packed.data(), length))
    return false;
  return orvella::rleDecodeFrame(packed.first(length), out, width, height);
}

bool ReadHuffmanFrame(std::span<uint8_t> packed, uint32_t* out, int width, int height,
                      const orvella::ReadOnlyFile& file, uint64_t offset) {
  uint32_t fields[2];
  if (!readRecordHeader(file, offset, fields, 2)) return false;
  const uint64_t frameBytes = 4 * framePixels(width, height);
  const uint32_t length = fields[1];
  // The decoded length comes from the file; it must be the frame's, or it would size the output.
  if (2 * uint64_t{fields[0]} != frameBytes || frameBytes > std::numeric_limits<int>::max() ||
      length > maxHuffmanPackedBytes(width, height) ||
      !packedFits(length, packed.size(), file, offset, 8) ||
      !file.readAt(offset + 8, packed.data(), length))
    return false;
  int produced = static_cast<int>(frameBytes);
  return HuffmanDecompressBlock(packed.data(), static_cast<int>(length),
                                reinterpret_cast<uint8_t*>(out), &produced) == kPixelOk &&
         static_cast<uint64_t>(produced) == frameBytes;
}
