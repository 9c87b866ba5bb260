/*
 * Decodes 16-bit grey or RGB PNGs that carry a transparent colour and turns the rest down.
 * readKeyedPng16 runs one PngReader through readInfo, keyed16 and decode, in that order, since the
 * later steps rely on the header the first one read. libpng pulls its bytes through readFromFile,
 * and a failure there or in libpng itself jumps back to the latest setjmp, which returns false.
 */
#include "render/png_image.h"

#include <png.h>

#include <csetjmp>
#include <vector>

namespace orvella {

namespace {

struct Source {
  const ReadOnlyFile* file = nullptr;
  uint64_t offset = 0;
};

void readFromFile(png_structp png, png_bytep out, size_t n) {
  auto* s = static_cast<Source*>(png_get_io_ptr(png));
  // offset never passes the file size, so the subtraction cannot wrap, as offset + n could.
  // png_error does not return.
  if (n > s->file->size() - s->offset || !s->file->readAt(s->offset, out, n)) png_error(png, "file cut short");
  s->offset += n;
}

[[noreturn]] void onError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void onWarning(png_structp, png_const_charp) {}

// One pass over a file. Every call into libpng that may fail sets its own return point, with
// nothing of its frame made after it, so a jump back skips no destructor.
class PngReader {
 public:
  explicit PngReader(const ReadOnlyFile& file) : source_{&file, 0} {
    png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning);
    if (png_) info_ = png_create_info_struct(png_);
    // libpng keeps the address of source_, so the reader must stay where it was built. A null
    // info_ marks a failed setup.
    if (info_) png_set_read_fn(png_, &source_, readFromFile);
  }
  ~PngReader() { png_destroy_read_struct(&png_, &info_, nullptr); }
  PngReader(const PngReader&) = delete;
  PngReader& operator=(const PngReader&) = delete;

  bool readInfo() {
    uint8_t signature[8] = {};
    // Reading at 0 leaves source_.offset alone, so libpng still meets the signature itself.
    if (!info_ || !source_.file->readAt(0, signature, sizeof signature) || png_sig_cmp(signature, 0, 8)) return false;
    if (setjmp(png_jmpbuf(png_))) return false;
    png_set_user_limits(png_, kMaxImageFileSide, kMaxImageFileSide);
    png_read_info(png_, info_);
    return true;
  }

  bool keyed16() const {
    const int type = png_get_color_type(png_, info_);
    return png_get_bit_depth(png_, info_) == 16 && (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_RGB) &&
           png_get_valid(png_, info_, PNG_INFO_tRNS);
  }

  DecodedImage decode() {
    const png_uint_32 width = png_get_image_width(png_, info_), height = png_get_image_height(png_, info_);
    if (!imageSizeAllowed(width, height)) return {};
    DecodedImage out;
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    out.pixels = std::make_unique<uint32_t[]>(static_cast<size_t>(width) * height);
    std::vector<png_bytep> rows(height);
    for (png_uint_32 y = 0; y < height; ++y)
      rows[y] = reinterpret_cast<png_bytep>(out.pixels.get() + size_t{y} * width);
    // A jump lands inside these calls, so out and rows are still freed normally here.
    if (!transform(width) || !readRows(rows.data())) return {};
    return out;
  }

 private:
  // Bytes B, G, R, A a pixel: the transparent colour becomes alpha, compared at 16 bits.
  bool transform(png_uint_32 width) {
    if (setjmp(png_jmpbuf(png_))) return false;
    png_set_expand(png_);
    // Rounds instead of dropping the low byte: 0x00FF becomes 1, not 0.
    png_set_scale_16(png_);
    png_set_gray_to_rgb(png_);
    png_set_filler(png_, 0xFF, PNG_FILLER_AFTER);
    png_set_bgr(png_);
    png_set_interlace_handling(png_);
    png_read_update_info(png_, info_);
    // The row pointers lie width * 4 bytes apart, so a longer row would overrun the buffer.
    return png_get_rowbytes(png_, info_) == size_t{width} * 4;
  }

  bool readRows(png_bytepp rows) {
    if (setjmp(png_jmpbuf(png_))) return false;
    png_read_image(png_, rows);
    return true;
  }

  Source source_;
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
};

}  // namespace

std::optional<DecodedImage> readKeyedPng16(const ReadOnlyFile& file) {
  PngReader reader(file);
  // An unreadable header gives nullopt too; only failures inside decode give an empty picture.
  if (!reader.readInfo() || !reader.keyed16()) return std::nullopt;
  return reader.decode();
}

}  // namespace orvella
