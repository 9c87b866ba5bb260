#include "render/tga_file.h"

#include <algorithm>
#include <bit>
#include <cstring>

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

// Reads the file's header and decodes its pixels into the buffer that `target` gives for the
// header (null to give up).
template <class Target>
bool loadFile(const QString& path, TgaHeader* h, Target target) {
  ReadOnlyFile file;
  uint8_t header[kHeaderBytes];
  if (!file.open(path) || !file.readAt(0, header, sizeof header) || !parseHeader(header, h))
    return false;
  if (!h->dataMayFit(file.size())) return false;
  uint32_t* out = target(*h);
  if (!out) return false;
  const uint64_t dataBytes = std::min(file.size() - h->dataOffset, h->maxDataBytes());
  if (h->type == kRawTrueColour && h->bytesPerPixel == 4) {
    // Straight into the pixels: the stored bytes are the pixels.
    const size_t n = h->pixelCount() * 4;
    if (dataBytes < n || !file.readAt(h->dataOffset, out, n)) return false;
    orient(*h, out);
    return true;
  }
  const size_t n = static_cast<size_t>(dataBytes);
  const std::unique_ptr<uint8_t[]> data = std::make_unique_for_overwrite<uint8_t[]>(n);
  return file.readAt(h->dataOffset, data.get(), n) && decodeData(*h, {data.get(), n}, out);
}

DecodedImage finish(std::unique_ptr<uint32_t[]> pixels, const TgaHeader& h) {
  DecodedImage image;
  image.pixels = std::move(pixels);
  image.width = h.width;
  image.height = h.height;
  return image;
}

}  // namespace

DecodedImage decodeTga(std::span<const uint8_t> file) {
  TgaHeader h;
  if (!parseHeader(file, &h) || !h.dataMayFit(file.size())) return {};
  std::unique_ptr<uint32_t[]> pixels = allocatePixels(h);
  if (!decodeData(h, file.subspan(static_cast<size_t>(h.dataOffset)), pixels.get())) return {};
  return finish(std::move(pixels), h);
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
  return ok ? orvella::finish(std::move(pixels), h) : DecodedImage();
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
