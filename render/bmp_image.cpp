#include "render/bmp_image.h"

#include <algorithm>
#include <array>
#include <bit>
#include <optional>
#include <vector>

#include "platform/byte_reader.h"

namespace orvella {

namespace {

constexpr uint16_t kMagic = 0x4D42;  // "BM"
constexpr size_t kFileHeaderBytes = 14;
constexpr uint32_t kCoreHeaderBytes = 12;
constexpr uint32_t kInfoHeaderBytes = 40;
constexpr uint32_t kV2HeaderBytes = 52;   // the info header with the colour masks
constexpr uint32_t kV3HeaderBytes = 56;   // ... and the alpha mask
constexpr uint32_t kOs2MinHeaderBytes = 16;
constexpr uint32_t kOs2MaxHeaderBytes = 64;
constexpr uint32_t kV4HeaderBytes = 108;
constexpr uint32_t kV5HeaderBytes = 124;

constexpr uint32_t kRgb = 0;
constexpr uint32_t kRle8 = 1;
constexpr uint32_t kRle4 = 2;
constexpr uint32_t kBitFields = 3;
constexpr uint32_t kAlphaBitFields = 6;

// One channel of a bit-field pixel, widened so that its largest value gives 255.
struct Channel {
  uint32_t mask = 0;
  int shift = 0;
  uint64_t max = 0;

  explicit Channel(uint32_t m = 0) : mask(m) {
    if (mask) {
      shift = std::countr_zero(mask);
      max = mask >> shift;
    }
  }
  uint32_t value(uint32_t pixel, uint32_t absent) const {
    if (!mask) return absent;
    return static_cast<uint32_t>((((pixel & mask) >> shift) * 255 + max / 2) / max);
  }
};

struct Layout {
  int width = 0;
  int height = 0;
  bool bottomUp = true;
  int bits = 0;
  uint32_t compression = kRgb;
  Channel red, green, blue, alpha;
  std::vector<uint32_t> palette;  // 0xFFRRGGBB
  size_t pixelOffset = 0;
};

bool bitsAllowed(uint32_t compression, int bits) {
  switch (compression) {
    case kRgb: return bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
    case kRle8: return bits == 8;
    case kRle4: return bits == 4;
    case kBitFields:
    case kAlphaBitFields: return bits == 16 || bits == 32;
    default: return false;
  }
}

// The headers and, with `withPalette`, the palette. Nothing of the pixel data is looked at.
std::optional<Layout> parse(std::span<const uint8_t> file, bool withPalette) {
  ByteReader r(file.data(), file.size());
  if (r.u16() != kMagic) return std::nullopt;
  r.skip(8);  // file size, reserved words: writers disagree on both
  const uint32_t offBits = r.u32();
  const uint32_t headerBytes = r.u32();
  const bool core = headerBytes == kCoreHeaderBytes;
  const bool info = headerBytes == kInfoHeaderBytes || headerBytes == kV2HeaderBytes ||
                    headerBytes == kV3HeaderBytes || headerBytes == kV4HeaderBytes || headerBytes == kV5HeaderBytes;
  const bool os2 = !info && headerBytes >= kOs2MinHeaderBytes && headerBytes <= kOs2MaxHeaderBytes;
  if (!core && !info && !os2) return std::nullopt;
  r.seek(kFileHeaderBytes);
  const std::span<const uint8_t> stored = r.bytes(headerBytes);
  if (!r.ok()) return std::nullopt;
  // An OS/2 2.x header may stop after any field; the missing ones read as 0.
  std::array<uint8_t, kV5HeaderBytes> fields{};
  std::copy(stored.begin(), stored.end(), fields.begin());
  ByteReader h(fields.data(), fields.size());
  h.skip(4);

  Layout l;
  int64_t height = 0;
  uint32_t colours = 0;
  if (core) {
    l.width = h.u16();
    height = h.u16();
    h.skip(2);
    l.bits = h.u16();
  } else {
    l.width = h.i32();
    height = h.i32();
    h.skip(2);
    l.bits = h.u16();
    l.compression = h.u32();
    h.skip(12);  // image size, resolution
    colours = h.u32();
    h.skip(4);
  }
  // OS/2 2.x uses 3 and 4 for Huffman and 24-bit run-length coding, which nobody writes.
  if (os2 && l.compression > kRle4) return std::nullopt;
  if (!bitsAllowed(l.compression, l.bits)) return std::nullopt;
  if (height < 0) {
    l.bottomUp = false;
    height = -height;
  }
  if (!imageSizeAllowed(l.width, height)) return std::nullopt;
  l.height = static_cast<int>(height);

  // Bit fields: in the header from version 2 on, else right after a 40-byte header.
  size_t paletteStart = kFileHeaderBytes + headerBytes;
  if (l.compression == kBitFields || l.compression == kAlphaBitFields) {
    uint32_t masks[4] = {};
    if (headerBytes >= kV2HeaderBytes) {
      for (uint32_t& m : masks) m = h.u32();
      if (headerBytes < kV3HeaderBytes) masks[3] = 0;
    } else {
      const int count = l.compression == kAlphaBitFields ? 4 : 3;
      for (int i = 0; i < count; ++i) masks[i] = r.u32();
      paletteStart += 4 * static_cast<size_t>(count);
    }
    l.red = Channel(masks[0]);
    l.green = Channel(masks[1]);
    l.blue = Channel(masks[2]);
    l.alpha = Channel(masks[3]);
  }
  // No colour masks: the defaults of the plain forms, 5-5-5 and 8-8-8.
  if (!l.red.mask && !l.green.mask && !l.blue.mask) {
    const bool five = l.bits == 16;
    l.red = Channel(five ? 0x7C00 : 0xFF0000);
    l.green = Channel(five ? 0x03E0 : 0x00FF00);
    l.blue = Channel(five ? 0x001F : 0x0000FF);
  }
  if (!r.ok()) return std::nullopt;

  size_t paletteEnd = paletteStart;
  if (l.bits <= 8) {
    const size_t entryBytes = core ? 3 : 4;
    size_t count = size_t{1} << l.bits;
    if (colours > 0) count = std::min<size_t>(count, colours);
    // Pixels that start inside the palette cut it short, as in old files with a smaller one.
    if (offBits >= paletteStart) count = std::min(count, (offBits - paletteStart) / entryBytes);
    paletteEnd = paletteStart + count * entryBytes;
    if (withPalette) {
      r.seek(paletteStart);
      l.palette.reserve(count);
      for (size_t i = 0; i < count; ++i) {
        const std::span<const uint8_t> e = r.bytes(entryBytes);
        if (!r.ok()) return std::nullopt;
        l.palette.push_back(0xFF000000u | uint32_t{e[2]} << 16 | uint32_t{e[1]} << 8 | e[0]);
      }
    }
  }
  // A writer that left the offset out has the pixels right after the palette.
  l.pixelOffset = offBits >= paletteStart ? offBits : paletteEnd;
  return l;
}

class Canvas {
 public:
  explicit Canvas(const Layout& l) : l_(l) {
    image_.width = l.width;
    image_.height = l.height;
    // Every pixel is written: rows in full, run-length pictures filled first.
    image_.pixels =
        std::make_unique_for_overwrite<uint32_t[]>(static_cast<size_t>(l.width) * static_cast<size_t>(l.height));
  }
  // The output row of stored row `s`.
  uint32_t* row(int s) {
    const int y = l_.bottomUp ? l_.height - 1 - s : s;
    return image_.pixels.get() + static_cast<size_t>(y) * static_cast<size_t>(l_.width);
  }
  DecodedImage take() { return std::move(image_); }

 private:
  const Layout& l_;
  DecodedImage image_;
};

uint32_t bitsAt(const uint8_t* row, int x, int bits) {
  const size_t bit = static_cast<size_t>(x) * static_cast<size_t>(bits);
  const int shift = 8 - bits - static_cast<int>(bit % 8);
  return (row[bit / 8] >> shift) & ((1u << bits) - 1);
}

uint32_t fieldPixel(const Layout& l, uint32_t p) {
  return l.alpha.value(p, 255) << 24 | l.red.value(p, 0) << 16 | l.green.value(p, 0) << 8 | l.blue.value(p, 0);
}

// Uncompressed rows: their bytes, the last row's padding left out, must all be in the file.
uint64_t rowStride(const Layout& l) {
  return (static_cast<uint64_t>(l.width) * static_cast<uint64_t>(l.bits) + 31) / 32 * 4;
}

bool rowsFit(const Layout& l, size_t fileBytes) {
  const uint64_t rowBytes = (static_cast<uint64_t>(l.width) * static_cast<uint64_t>(l.bits) + 7) / 8;
  const uint64_t needed = rowStride(l) * static_cast<uint64_t>(l.height - 1) + rowBytes;
  return l.pixelOffset <= fileBytes && needed <= fileBytes - l.pixelOffset;
}

bool decodeRows(const Layout& l, std::span<const uint8_t> file, Canvas& canvas, uint64_t& steps) {
  const uint64_t stride = rowStride(l);
  const size_t palette = l.palette.size();
  steps += static_cast<uint64_t>(l.width) * static_cast<uint64_t>(l.height);
  for (int s = 0; s < l.height; ++s) {
    const uint8_t* src = file.data() + l.pixelOffset + stride * static_cast<uint64_t>(s);
    uint32_t* out = canvas.row(s);
    for (int x = 0; x < l.width; ++x) {
      switch (l.bits) {
        case 16: out[x] = fieldPixel(l, src[2 * x] | uint32_t{src[2 * x + 1]} << 8); break;
        case 24: out[x] = 0xFF000000u | uint32_t{src[3 * x + 2]} << 16 | uint32_t{src[3 * x + 1]} << 8 | src[3 * x]; break;
        case 32: {
          const uint8_t* p = src + 4 * x;
          const uint32_t v = p[0] | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
          // Without bit fields the fourth byte is unused, as Windows has it.
          out[x] = l.compression == kRgb ? 0xFF000000u | (v & 0xFFFFFF) : fieldPixel(l, v);
          break;
        }
        default: {
          const uint32_t index = bitsAt(src, x, l.bits);
          if (index >= palette) return false;
          out[x] = l.palette[index];
        }
      }
    }
  }
  return true;
}

// RLE8 and RLE4: runs and literal stretches of palette indices, with escapes for the end of a
// row, of the picture, and a jump. Pixels past a row's end are dropped: a run's are skipped in
// one step, so a file of long runs costs no more than its bytes and its canvas.
bool decodeRunLength(const Layout& l, std::span<const uint8_t> file, Canvas& canvas, uint64_t& steps) {
  if (l.palette.empty()) return false;
  for (int s = 0; s < l.height; ++s) std::fill_n(canvas.row(s), l.width, l.palette.front());
  const bool four = l.compression == kRle4;
  const uint8_t* d = file.data();
  const size_t end = file.size();
  const size_t colours = l.palette.size();
  size_t pos = l.pixelOffset;
  int64_t x = 0, y = 0;
  while (y < l.height) {
    // Data that ends before every row was reached is cut short.
    if (pos > end || end - pos < 2) return false;
    const uint32_t n = d[pos], v = d[pos + 1];
    pos += 2;
    if (n > 0) {
      // RLE4 runs alternate the byte's two indices.
      const uint32_t first = four ? v >> 4 : v, second = four ? v & 15 : v;
      if (first >= colours || (n > 1 && second >= colours)) return false;
      const int64_t shown = std::clamp<int64_t>(l.width - x, 0, n);
      if (shown > 0) {
        uint32_t* out = canvas.row(static_cast<int>(y)) + x;
        for (int64_t i = 0; i < shown; ++i) out[i] = l.palette[i % 2 ? second : first];
        steps += static_cast<uint64_t>(shown);
      }
      x += n;
    } else if (v == 0) {
      x = 0;
      ++y;
    } else if (v == 1) {
      break;
    } else if (v == 2) {
      if (end - pos < 2) return false;
      x += d[pos];
      y += d[pos + 1];
      pos += 2;
    } else {
      const size_t bytes = four ? (v + 1) / 2 : v;
      if (end - pos < bytes) return false;
      for (uint32_t i = 0; i < v; ++i) {
        const uint8_t b = d[pos + (four ? i / 2 : i)];
        const uint32_t index = four ? (i % 2 ? b & 15 : b >> 4) : b;
        if (index >= colours) return false;
        if (x < l.width) canvas.row(static_cast<int>(y))[x] = l.palette[index];
        ++x;
      }
      steps += v;
      pos += std::min(end - pos, (bytes + 1) & ~size_t{1});  // stretches end on a 16-bit boundary
    }
  }
  return true;
}

}  // namespace

bool isBmpData(std::span<const uint8_t> head) {
  return head.size() >= 2 && head[0] == 'B' && head[1] == 'M';
}

QSize bmpImageSize(std::span<const uint8_t> file) {
  const std::optional<Layout> l = parse(file, false);
  return l ? QSize(l->width, l->height) : QSize();
}

DecodedImage decodeBmpImage(std::span<const uint8_t> file, BmpDecodeWork* work) {
  const std::optional<Layout> l = parse(file, true);
  if (!l) return {};
  const bool rle = l->compression == kRle8 || l->compression == kRle4;
  // Rows that cannot all be in the file are refused before their canvas is made.
  if (!rle && !rowsFit(*l, file.size())) return {};
  Canvas canvas(*l);
  uint64_t steps = 0;
  const bool ok = rle ? decodeRunLength(*l, file, canvas, steps) : decodeRows(*l, file, canvas, steps);
  if (work) work->pixelSteps = steps;
  return ok ? canvas.take() : DecodedImage{};
}

}  // namespace orvella
