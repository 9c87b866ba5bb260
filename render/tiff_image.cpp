/*
 * Decodes through libtiff the first page of a TIFF in two forms: 16-bit samples in separate
 * planes, and grey with premultiplied alpha. The file reaches libtiff through callbacks sharing
 * one Source, which holds the read position. The layout is read first and decides whether the page
 * is taken; the samples are then merged into 0xAARRGGBB pixels, and a last pass fills in grey,
 * opacity and unmultiplied colours. A file that libtiff cannot open or a page of another form
 * gives nullopt, while a page of these forms that is refused for its size or fails to read gives
 * an image without pixels.
 */
#include "render/tiff_image.h"

#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <memory>
#include <vector>

namespace orvella {

namespace {

struct Source {
  const ReadOnlyFile* file = nullptr;
  uint64_t offset = 0;
};

tmsize_t readFromFile(thandle_t h, void* out, tmsize_t n) {
  auto* s = static_cast<Source*>(h);
  // A seek may leave the offset past the end, so it is capped before the unsigned subtraction:
  // offset 120 in a 100-byte file leaves 0 bytes, not a huge count.
  const uint64_t left = s->file->size() - std::min(s->offset, s->file->size());
  const size_t take = static_cast<size_t>(std::min<uint64_t>(static_cast<uint64_t>(n), left));
  if (take > 0 && !s->file->readAt(s->offset, out, take)) return -1;
  s->offset += take;
  return static_cast<tmsize_t>(take);
}
tmsize_t refuseWrite(thandle_t, void*, tmsize_t) { return -1; }
toff_t seekInFile(thandle_t h, toff_t offset, int whence) {
  auto* s = static_cast<Source*>(h);
  const uint64_t base = whence == SEEK_CUR ? s->offset : whence == SEEK_END ? s->file->size() : 0;
  // Offsets are unsigned, so a backward seek arrives as a wrapped value and the addition wraps it
  // back.
  s->offset = base + offset;
  return s->offset;
}
// TIFFClose calls this, but the file belongs to the caller and stays open.
int closeNothing(thandle_t) { return 0; }
toff_t sizeOfFile(thandle_t h) { return static_cast<Source*>(h)->file->size(); }
// A nonzero result tells libtiff the message is dealt with, so its global handlers are not called.
int quiet(TIFF*, void*, const char*, const char*, va_list) { return 1; }

struct TiffClose {
  void operator()(TIFF* t) const { TIFFClose(t); }
};
struct OptionsFree {
  void operator()(TIFFOpenOptions* o) const { TIFFOpenOptionsFree(o); }
};

// The page's layout, as far as the forms read here need it.
struct Layout {
  uint32_t width = 0, height = 0;
  uint16_t bits = 0, samples = 0, planar = 0, photometric = 0, format = 0;
  bool alpha = false, premultiplied = false;
};

Layout layoutOf(TIFF* tif) {
  Layout l;
  uint16_t extraCount = 0;
  uint16_t* extra = nullptr;
  TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &l.width);
  TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &l.height);
  TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &l.bits);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &l.samples);
  TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &l.planar);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLEFORMAT, &l.format);
  // The tag has no default; 0xFFFF matches neither grey nor RGB, so isOurForm turns the page down.
  if (!TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &l.photometric)) l.photometric = 0xFFFF;
  if (TIFFGetFieldDefaulted(tif, TIFFTAG_EXTRASAMPLES, &extraCount, &extra) && extraCount > 0 && extra) {
    // Only the first extra sample can be alpha; shiftOf skips the later ones.
    l.alpha = extra[0] == EXTRASAMPLE_ASSOCALPHA || extra[0] == EXTRASAMPLE_UNASSALPHA;
    l.premultiplied = extra[0] == EXTRASAMPLE_ASSOCALPHA;
  }
  return l;
}

bool isOurForm(const Layout& l, TIFF* tif) {
  const bool grey = l.photometric == PHOTOMETRIC_MINISBLACK;
  const int colours = grey ? 1 : l.photometric == PHOTOMETRIC_RGB ? 3 : 0;
  if (!colours || (l.bits != 8 && l.bits != 16) || l.format != SAMPLEFORMAT_UINT || TIFFIsTiled(tif)) return false;
  if (l.samples < colours || l.samples > colours + 4) return false;
  // Qt reads 8-bit planes right, through libtiff's own conversion.
  const bool planes16 = l.planar == PLANARCONFIG_SEPARATE && l.samples > 1 && l.bits == 16;
  return planes16 || (grey && l.alpha && l.premultiplied);
}

// Where sample `s` goes in a 0xAARRGGBB pixel; -1 for samples not shown.
int shiftOf(const Layout& l, int s) {
  const bool grey = l.photometric != PHOTOMETRIC_RGB;
  const int colours = grey ? 1 : 3;
  // Red, green and blue go to shifts 16, 8 and 0; grey waits in the low byte until finish spreads
  // it.
  if (s < colours) return grey ? 0 : 16 - 8 * s;
  return s == colours && l.alpha ? 24 : -1;
}

uint32_t to8(const uint8_t* row, size_t i, uint16_t bits) {
  if (bits == 8) return row[i];
  uint16_t v;
  std::memcpy(&v, row + 2 * i, 2);  // libtiff hands 16-bit samples over in this machine's order
  // Rounds to nearest: 65535 gives 255, 32768 gives 128, and the product fits in 32 bits.
  return (uint32_t{v} * 255 + 32895) >> 16;
}

// Every sample of every row into the pixels, plane after plane when the planes are separate.
bool readSamples(TIFF* tif, const Layout& l, uint32_t* pixels) {
  const tmsize_t lineBytes = TIFFScanlineSize(tif);
  if (lineBytes <= 0) return false;
  std::vector<uint8_t> line(static_cast<size_t>(lineBytes));
  const bool planes = l.planar == PLANARCONFIG_SEPARATE;
  const int passes = planes ? l.samples : 1;
  const size_t perPixel = planes ? 1 : l.samples;
  // Keeps the reads in to8 inside the line: grey with alpha, 16 bits and 100 pixels wide, needs
  // 400 bytes.
  if (static_cast<uint64_t>(lineBytes) < uint64_t{l.width} * perPixel * (l.bits / 8)) return false;
  for (int pass = 0; pass < passes; ++pass) {
    // Rows are read in ascending order within a plane, since compressed strips cannot be read at
    // random.
    for (uint32_t y = 0; y < l.height; ++y) {
      if (TIFFReadScanline(tif, line.data(), y, static_cast<uint16_t>(pass)) < 0) return false;
      uint32_t* out = pixels + size_t{y} * l.width;
      for (size_t k = 0; k < perPixel; ++k) {
        const int shift = shiftOf(l, planes ? pass : static_cast<int>(k));
        if (shift < 0) continue;
        for (uint32_t x = 0; x < l.width; ++x) out[x] |= to8(line.data(), x * perPixel + k, l.bits) << shift;
      }
    }
  }
  return true;
}

// Grey spread to the three colours, and colours taken out of premultiplied alpha.
void finish(const Layout& l, uint32_t* pixels, size_t count) {
  const bool grey = l.photometric != PHOTOMETRIC_RGB;
  for (size_t i = 0; i < count; ++i) {
    uint32_t p = pixels[i];
    if (!l.alpha) p |= 0xFF000000u;
    if (grey) {
      const uint32_t v = p & 0xFF;
      p = (p & 0xFF000000u) | v << 16 | v << 8 | v;
    }
    const uint32_t a = p >> 24;
    // Runs after the grey is spread, so all three colours are divided. With alpha 128 a stored 64
    // becomes (64 * 255 + 64) / 128 = 128; a colour above its alpha is capped at 255, and alpha 0
    // gives black.
    if (l.premultiplied && a < 255) {
      uint32_t out = p & 0xFF000000u;
      for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t c = (p >> shift) & 0xFF;
        out |= (a ? std::min<uint32_t>(255, (c * 255 + a / 2) / a) : 0) << shift;
      }
      p = out;
    }
    pixels[i] = p;
  }
}

}  // namespace

std::optional<DecodedImage> readTiffPlanesOrPremultipliedGrey(const ReadOnlyFile& file) {
  const std::unique_ptr<TIFFOpenOptions, OptionsFree> options(TIFFOpenOptionsAlloc());
  if (!options) return std::nullopt;
  TIFFOpenOptionsSetErrorHandlerExtR(options.get(), quiet, nullptr);
  TIFFOpenOptionsSetWarningHandlerExtR(options.get(), quiet, nullptr);
  TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), static_cast<tmsize_t>(kMaxImageBytes));
  // Declared before tif, so it outlives the handle that points to it.
  Source source{&file, 0};
  // "m": no memory mapping, every byte comes through readFromFile.
  const std::unique_ptr<TIFF, TiffClose> tif(TIFFClientOpenExt("picture", "rm", &source, readFromFile, refuseWrite,
                                                               seekInFile, closeNothing, sizeOfFile, nullptr,
                                                               nullptr, options.get()));
  if (!tif) return std::nullopt;
  const Layout l = layoutOf(tif.get());
  if (!isOurForm(l, tif.get())) return std::nullopt;
  if (!imageSizeAllowed(l.width, l.height)) return DecodedImage{};
  DecodedImage out;
  out.width = static_cast<int>(l.width);
  out.height = static_cast<int>(l.height);
  const size_t count = size_t{l.width} * l.height;
  // make_unique zeroes the pixels, which readSamples needs because it ORs each sample in.
  out.pixels = std::make_unique<uint32_t[]>(count);
  if (!readSamples(tif.get(), l, out.pixels.get())) return DecodedImage{};
  finish(l, out.pixels.get(), count);
  return out;
}

}  // namespace orvella
