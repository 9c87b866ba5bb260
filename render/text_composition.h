#pragma once

// The editor's picture of an upright text: the cached layers of its characters composed into one
// premultiplied image (every shadow, then every outline, edge and fill, as a text image is), kept
// between draws. An update composes again only where characters came, went, moved or got new
// images since the last one, so a keystroke blends a character's neighbourhood and then one
// image, not four images per character. The image covers only the part of the text inside a
// bound (what the page shows), so a long roll does not make a huge one.
//
// Not thread-safe: the editor's text owns one and updates it on its own thread.

#include <cstdint>
#include <span>
#include <vector>

#include "records/attribute_records.h"
#include "render/fes_array.h"
#include "render/rect_i.h"

class TextComposition {
 public:
  TextComposition() = default;
  ~TextComposition();
  TextComposition(const TextComposition&) = delete;
  TextComposition& operator=(const TextComposition&) = delete;

  // Brings the image up to date with the cached layers of the characters (cache parallel to
  // chars; spaces, line ends and records without images take no part) over their placed images
  // within bound, page coordinates. The image is empty when none of them reaches the bound.
  // False, the image dropped, when it cannot be made.
  bool update(std::span<const stCharAttr> chars, const CFESArray& cache, const orvella::RectI& bound);
  void clear();

  // Null when empty; rect().width() x rect().height() pixels, no padding.
  const uint32_t* pixels() const { return pixels_; }
  // Where the image lies, page coordinates.
  const orvella::RectI& rect() const { return rect_; }
  // The area the last update composed again, page coordinates; empty when it reused everything.
  const orvella::RectI& recomposed() const { return recomposed_; }

 private:
  // One character as composed: where its images lie, which images, and the buffers themselves.
  struct Placed {
    orvella::RectI rect;
    uint64_t stamp = 0;
    const uint32_t* layers[4] = {nullptr, nullptr, nullptr, nullptr};
    bool sameAs(const Placed& o) const { return stamp == o.stamp && rect == o.rect; }
  };
  void recompose(const orvella::RectI& area);

  uint32_t* pixels_ = nullptr;
  orvella::RectI rect_;
  orvella::RectI recomposed_;
  std::vector<Placed> placed_;
  std::vector<Placed> next_;  // kept to reuse its storage
};
