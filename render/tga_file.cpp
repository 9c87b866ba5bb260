#include "render/tga_file.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "pixel/pixel.h"
#include "platform/byte_reader.h"
#include "platform/files.h"
#include "platform/read_only_file.h"
#include "render/rle_packets.h"

static_assert(std::endian::native == std::endian::little, "pixels are copied as stored");

namespace orvella {

namespace {

constexpr size_t kHeaderBytes = 18;
constexpr uint8_t kRawTrueColour = 2;
constexpr uint8_t kRleTrueColour = 10;
constexpr uint8_t kRightToLeft = 0x10;
constexpr uint8_t kTopToBottom = 0x20;

struct TgaHeader {
  uint8_t type = 0;
  int bytesPerPixel = 0;
  uint8_t descriptor = 0;
  int width = 0;
  int height = 0;
  uint64_t dataOffset = 0;  // past the image id and the colour map

  size_t pixelCount() const { return static_cast<size_t>(width) * static_cast<size_t>(height); }
  // The most bytes the pixel data can take: run-length data at worst adds a byte a pixel, and
  // its last packet may carry 127 pixels past the image.
  uint64_t maxDataBytes() const {
    const uint64_t bpp = static_cast<uint64_t>(bytesPerPixel);
    return type == kRleTrueColour ? pixelCount() * (bpp + 1) + 127 * bpp : pixelCount() * bpp;
  }
  // The fewest: runs of 128 pixels. Checked before the pixels are allocated, so a short file
  // cannot claim a huge image.
  uint64_t minDataBytes() const {
    return type == kRleTrueColour ? (pixelCount() + 127) / 128 * (1u + bytesPerPixel)
                                  : pixelCount() * bytesPerPixel;
  }
  bool dataMayFit(uint64_t fileSize) const {
    return dataOffset <= fileSize && fileSize - dataOffset >= minDataBytes();
  }
};

// The 18-byte header, checked: a layout we decode and a size within the limits.
bool parseHeader(std::span<const uint8_t> bytes, TgaHeader* h) {
  ByteReader r(bytes.data(), bytes.size());
  const uint8_t idLength = r.u8();
  const uint8_t mapType = r.u8();
  h->type = r.u8();
  r.u16();  // first colour-map entry
  const uint16_t mapLength = r.u16();
  const uint8_t mapEntryBits = r.u8();
  r.u16();  // x origin
  r.u16();  // y origin
  h->width = static_cast<int16_t>(r.u16());
  h->height = static_cast<int16_t>(r.u16());
  const uint8_t bits = r.u8();
  h->descriptor = r.u8();
  if (!r.ok()) return false;
  if (h->type != kRawTrueColour && h->type != kRleTrueColour) return false;
  if (bits != 16 && bits != 24 && bits != 32) return false;
  if (mapType > 1) return false;
  // Signed 16-bit sides: zero and negative sizes are refused, not multiplied.
  if (!imageSizeAllowed(h->width, h->height)) return false;
  h->bytesPerPixel = bits / 8;
  h->dataOffset = kHeaderBytes + idLength;
  if (mapType == 1) h->dataOffset += uint64_t{mapLength} * ((mapEntryBits + 7u) / 8u);
  return true;
}

inline uint32_t load32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// 5-5-5 widened by a shift, so full intensity is 248.
inline uint32_t pixel16(const uint8_t* p) {
  const uint32_t b0 = p[0], b1 = p[1];
  const uint32_t blue = (b0 & 0x1f) << 3;
  const uint32_t green = ((b1 & 3) << 6) | ((b0 >> 2) & 0x38);
  const uint32_t red = (b1 & 0x7c) << 1;
  return 0xff000000u | red << 16 | green << 8 | blue;
}

inline uint32_t pixel24(const uint8_t* p) {
  return 0xff000000u | uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
}

inline uint32_t convert(const uint8_t* p, int bytesPerPixel) {
  switch (bytesPerPixel) {
    case 2: return pixel16(p);
    case 3: return pixel24(p);
    default: return load32(p);
  }
}

// Turns rows decoded in stored order the right way up.
void orient(const TgaHeader& h, uint32_t* out) {
  const bool bottomUp = !(h.descriptor & kTopToBottom);
  const bool rightToLeft = h.descriptor & kRightToLeft;
  if (!bottomUp && !rightToLeft) return;
  const MirrorAxis axis = !bottomUp ? kMirrorLeftRight : rightToLeft ? kMirrorHalfTurn
                                                                    : kMirrorTopBottom;
  MirrorPixels32(reinterpret_cast<uint8_t*>(out), h.width * 4, h.width, h.height, axis);
}

bool decodeRaw(const TgaHeader& h, std::span<const uint8_t> data, uint32_t* out) {
  const size_t n = h.pixelCount();
  const int bpp = h.bytesPerPixel;
  if (data.size() / static_cast<size_t>(bpp) < n) return false;
  if (bpp == 4) {
    std::memcpy(out, data.data(), n * 4);
  } else {
    const uint8_t* p = data.data();
    for (size_t i = 0; i < n; ++i, p += bpp) out[i] = convert(p, bpp);
  }
  return true;
}

bool decodeRle(const TgaHeader& h, std::span<const uint8_t> data, uint32_t* out) {
  const size_t n = h.pixelCount();
  switch (h.bytesPerPixel) {
    case 2: return decodeRlePackets<2>(data, out, n, pixel16);
    case 3: return decodeRlePackets<3>(data, out, n, pixel24);
    default: return decodeRlePackets<4>(data, out, n, load32);
  }
}

bool decodeData(const TgaHeader& h, std::span<const uint8_t> data, uint32_t* out) {
  const bool ok = h.type == kRawTrueColour ? decodeRaw(h, data, out) : decodeRle(h, data, out);
  if (ok) orient(h, out);
  return ok;
}

std::unique_ptr<uint32_t[]> allocatePixels(const TgaHeader& h) {
  return std::make_unique_for_overwrite<uint32_t[]>(h.pixelCount());
}

// Opens the file and reads its header, checked against the file's length.
bool openFile(const QString& path, ReadOnlyFile* file, TgaHeader* h) {
  uint8_t header[kHeaderBytes];
  return file->open(path) && file->readAt(0, header, sizeof header) && parseHeader(header, h) &&
         h->dataMayFit(file->size());
}

// The bytes of the pixel data in the file, no more than the image can take.
size_t dataBytes(const ReadOnlyFile& file, const TgaHeader& h) {
  return static_cast<size_t>(std::min(file.size() - h.dataOffset, h.maxDataBytes()));
}

std::unique_ptr<uint8_t[]> readData(const ReadOnlyFile& file, const TgaHeader& h) {
  const size_t n = dataBytes(file, h);
  std::unique_ptr<uint8_t[]> data = std::make_unique_for_overwrite<uint8_t[]>(n);
  return file.readAt(h.dataOffset, data.get(), n) ? std::move(data) : nullptr;
}

bool readPixels(const ReadOnlyFile& file, const TgaHeader& h, uint32_t* out) {
  if (h.type == kRawTrueColour && h.bytesPerPixel == 4) {
    // Straight into the pixels: the stored bytes are the pixels.
    const size_t n = h.pixelCount() * 4;
    if (dataBytes(file, h) < n || !file.readAt(h.dataOffset, out, n)) return false;
    orient(h, out);
    return true;
  }
  const std::unique_ptr<uint8_t[]> data = readData(file, h);
  return data && decodeData(h, {data.get(), dataBytes(file, h)}, out);
}

// Reads the file's header and decodes its pixels into the buffer that `target` gives for the
// header (null to give up).
template <class Target>
bool loadFile(const QString& path, TgaHeader* h, Target target) {
  ReadOnlyFile file;
  if (!openFile(path, &file, h)) return false;
  uint32_t* out = target(*h);
  return out && readPixels(file, *h, out);
}

DecodedImage finish(std::unique_ptr<uint32_t[]> pixels, int width, int height) {
  DecodedImage image;
  image.pixels = std::move(pixels);
  image.width = width;
  image.height = height;
  return image;
}

// ---- sampled decoding

// A decode sampled down to width x height takes, for each of its pixels, the image's pixel at the
// centre of that pixel's cell: along a side of `full` pixels cut into `count` cells, cell i takes
// this one. With count at most full, no two cells take the same pixel.
int sampleAt(int i, int count, int full) {
  return static_cast<int>((int64_t{2} * i + 1) * full / (int64_t{2} * count));
}

struct Sampling {
  int width = 0;
  int height = 0;
  std::vector<int> columns;  // the stored column each of the width columns takes

  bool whole(const TgaHeader& h) const { return width == h.width && height == h.height; }
  // The stored row that row y takes.
  int storedRow(const TgaHeader& h, int y) const {
    const int row = sampleAt(y, height, h.height);
    return h.descriptor & kTopToBottom ? row : h.height - 1 - row;
  }
};

Sampling sampling(const TgaHeader& h, QSize most) {
  Sampling s;
  s.width = std::min(h.width, most.width());
  s.height = std::min(h.height, most.height());
  s.columns.resize(static_cast<size_t>(s.width));
  for (int x = 0; x < s.width; ++x) {
    const int column = sampleAt(x, s.width, h.width);
    s.columns[static_cast<size_t>(x)] = h.descriptor & kRightToLeft ? h.width - 1 - column : column;
  }
  return s;
}

// Raw data: only the rows taken are fetched; `row` gives a stored row's bytes, null on failure.
template <class FetchRow>
bool sampleRaw(const TgaHeader& h, const Sampling& s, FetchRow row, uint32_t* out) {
  const size_t bpp = static_cast<size_t>(h.bytesPerPixel);
  for (int y = 0; y < s.height; ++y, out += s.width) {
    const uint8_t* stored = row(s.storedRow(h, y));
    if (!stored) return false;
    for (int x = 0; x < s.width; ++x)
      out[x] = convert(stored + static_cast<size_t>(s.columns[static_cast<size_t>(x)]) * bpp, h.bytesPerPixel);
  }
  return true;
}

// Run-length data: every packet is read, as the whole decode reads them, but only the rows taken
// are unpacked.
template <size_t kBytes, class ReadPixel>
bool sampleRle(const TgaHeader& h, const Sampling& s, std::span<const uint8_t> data,
               ReadPixel pixel, uint32_t* out) {
  std::vector<int> taken(static_cast<size_t>(h.height), -1);  // by stored row: the row taking it
  for (int y = 0; y < s.height; ++y) taken[static_cast<size_t>(s.storedRow(h, y))] = y;
  std::vector<uint32_t> row(static_cast<size_t>(h.width));
  RlePacketReader<kBytes> packets(data);
  for (int r = 0; r < h.height; ++r) {
    const int y = taken[static_cast<size_t>(r)];
    if (!packets.read(y >= 0 ? row.data() : nullptr, row.size(), pixel)) return false;
    if (y < 0) continue;
    uint32_t* line = out + static_cast<size_t>(y) * static_cast<size_t>(s.width);
    for (int x = 0; x < s.width; ++x) line[x] = row[static_cast<size_t>(s.columns[static_cast<size_t>(x)])];
  }
  return true;
}

bool decodeSampled(const TgaHeader& h, const Sampling& s, std::span<const uint8_t> data, uint32_t* out) {
  if (s.whole(h)) return decodeData(h, data, out);
  if (h.type == kRawTrueColour) {
    const size_t rowBytes = static_cast<size_t>(h.width) * static_cast<size_t>(h.bytesPerPixel);
    if (data.size() / static_cast<size_t>(h.bytesPerPixel) < h.pixelCount()) return false;
    return sampleRaw(h, s, [&](int r) { return data.data() + static_cast<size_t>(r) * rowBytes; }, out);
  }
  switch (h.bytesPerPixel) {
    case 2: return sampleRle<2>(h, s, data, pixel16, out);
    case 3: return sampleRle<3>(h, s, data, pixel24, out);
    default: return sampleRle<4>(h, s, data, load32, out);
  }
}

std::unique_ptr<uint32_t[]> allocatePixels(const Sampling& s) {
  return std::make_unique_for_overwrite<uint32_t[]>(static_cast<size_t>(s.width) * static_cast<size_t>(s.height));
}

// From a file: a raw file has only the rows taken read, and is refused, as the whole decode
// refuses it, when its data is short.
bool readSampled(const ReadOnlyFile& file, const TgaHeader& h, const Sampling& s, uint32_t* out) {
  if (s.whole(h)) return readPixels(file, h, out);
  if (h.type != kRawTrueColour) {
    const std::unique_ptr<uint8_t[]> data = readData(file, h);
    return data && decodeSampled(h, s, {data.get(), dataBytes(file, h)}, out);
  }
  const size_t rowBytes = static_cast<size_t>(h.width) * static_cast<size_t>(h.bytesPerPixel);
  if (dataBytes(file, h) / static_cast<size_t>(h.bytesPerPixel) < h.pixelCount()) return false;
  std::vector<uint8_t> row(rowBytes);
  return sampleRaw(h, s, [&](int r) -> const uint8_t* {
    return file.readAt(h.dataOffset + uint64_t(r) * rowBytes, row.data(), rowBytes) ? row.data() : nullptr;
  }, out);
}

}  // namespace

DecodedImage decodeTga(std::span<const uint8_t> file) {
  TgaHeader h;
  if (!parseHeader(file, &h) || !h.dataMayFit(file.size())) return {};
  std::unique_ptr<uint32_t[]> pixels = allocatePixels(h);
  if (!decodeData(h, file.subspan(static_cast<size_t>(h.dataOffset)), pixels.get())) return {};
  return finish(std::move(pixels), h.width, h.height);
}

DecodedImage decodeTgaSampled(std::span<const uint8_t> file, QSize most) {
  TgaHeader h;
  if (most.isEmpty() || !parseHeader(file, &h) || !h.dataMayFit(file.size())) return {};
  const Sampling s = sampling(h, most);
  std::unique_ptr<uint32_t[]> pixels = allocatePixels(s);
  if (!decodeSampled(h, s, file.subspan(static_cast<size_t>(h.dataOffset)), pixels.get())) return {};
  return finish(std::move(pixels), s.width, s.height);
}

QSize tgaSize(std::span<const uint8_t> file) {
  TgaHeader h;
  return parseHeader(file, &h) ? QSize(h.width, h.height) : QSize(0, 0);
}

QByteArray encodeTga(const uint32_t* pixels, int width, int height) {
  if (!pixels || width < 1 || height < 1 || width > kMaxImageFileSide || height > kMaxImageFileSide)
    return {};
  ByteWriter w;
  w.u8(0);  // no image id
  w.u8(0);  // no colour map
  w.u8(kRawTrueColour);
  w.u16(0);
  w.u16(0);
  w.u8(0);
  w.u16(0);  // origin
  w.u16(0);
  w.u16(static_cast<uint16_t>(width));
  w.u16(static_cast<uint16_t>(height));
  w.u8(32);
  w.u8(kTopToBottom);
  const size_t n = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
  w.bytes({reinterpret_cast<const uint8_t*>(pixels), n});
  return w.take();
}

}  // namespace orvella

using orvella::DecodedImage;

DecodedImage LoadTgaFile(const QString& path) {
  orvella::TgaHeader h;
  std::unique_ptr<uint32_t[]> pixels;
  const bool ok = orvella::loadFile(path, &h, [&](const orvella::TgaHeader& header) {
    pixels = orvella::allocatePixels(header);
    return pixels.get();
  });
  return ok ? orvella::finish(std::move(pixels), h.width, h.height) : DecodedImage();
}

DecodedImage LoadTgaFileSampled(const QString& path, QSize most) {
  orvella::ReadOnlyFile file;
  orvella::TgaHeader h;
  if (most.isEmpty() || !orvella::openFile(path, &file, &h)) return {};
  const orvella::Sampling s = orvella::sampling(h, most);
  std::unique_ptr<uint32_t[]> pixels = orvella::allocatePixels(s);
  if (!orvella::readSampled(file, h, s, pixels.get())) return {};
  return orvella::finish(std::move(pixels), s.width, s.height);
}

bool LoadTgaFileInto(const QString& path, uint32_t* buffer, QSize size) {
  if (!buffer || !size.isValid()) return false;
  orvella::TgaHeader h;
  return orvella::loadFile(path, &h, [&](const orvella::TgaHeader& header) {
    return QSize(header.width, header.height) == size ? buffer : nullptr;
  });
}

QSize ReadTgaSize(const QString& path) {
  orvella::ReadOnlyFile file;
  uint8_t header[orvella::kHeaderBytes];
  if (!file.open(path) || !file.readAt(0, header, sizeof header)) return {0, 0};
  return orvella::tgaSize(header);
}

bool WriteTgaFile(const QString& path, const uint32_t* pixels, int width, int height) {
  const QByteArray bytes = orvella::encodeTga(pixels, width, height);
  return !bytes.isEmpty() && orvella::writeFileAtomically(path, bytes);
}
