/*
 * Keeps a gradient as two fixed end pegs and a list of middle pegs sorted by position, and works
 * out colours between them. Adding or moving a peg sorts the list again, so indexes can change;
 * the peg's id finds it afterwards. Colour lookups rely on that order to pick the two pegs around
 * a position.
 */
#include "ui/gradient_model.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {

std::atomic<int> g_nextPegId{0};

float clampPosition(float pos) {
  if (!(pos > 0.0f)) return 0.0f;  // NaN lands at the start
  return pos > 1.0f ? 1.0f : pos;
}

uint32_t blend(uint32_t a, uint32_t b, float p1, float p2, float t) {
  // Two stops at one place would divide by zero: the later stop's colour holds there.
  if (!(p2 > p1)) return b;
  // The cosine eases the blend in and out: a quarter of the way gives about 0.146, halfway 0.5.
  // Channels are cut to whole numbers, so halfway from black to white is 127.
  const float u = (t - p1) / (p2 - p1);
  const float f = (1.0f - std::cos(u * 3.1415927f)) / 2.0f;
  uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const float ca = static_cast<float>((a >> shift) & 0xff);
    const float cb = static_cast<float>((b >> shift) & 0xff);
    const int c = std::clamp(static_cast<int>(ca * (1.0f - f) + cb * f), 0, 255);
    out |= static_cast<uint32_t>(c) << shift;
  }
  return out;
}

}  // namespace

CPeg::CPeg(uint32_t c, float p) : colour(c), position(p), id(g_nextPegId++) {}

CGradient::CGradient() : start_(0x000000, 0.0f), end_(0xFFFFFF, 1.0f) {}

CPeg CGradient::GetPeg(int index) const {
  if (index == orvella::kPegStart) return start_;
  if (index == orvella::kPegEnd) return end_;
  if (index >= 0 && index < GetPegCount()) return pegs_[index];
  return CPeg();
}

int CGradient::IndexFromId(int id) const {
  if (id < 0) return orvella::kPegNone;
  if (id == start_.id) return orvella::kPegStart;
  if (id == end_.id) return orvella::kPegEnd;
  for (int i = 0; i < GetPegCount(); ++i)
    if (pegs_[i].id == id) return i;
  return orvella::kPegNone;
}

int CGradient::SegmentFromPos(float pos) const {
  int segment = -1;
  for (int i = 0; i < GetPegCount() && pegs_[i].position <= pos; ++i) segment = i;
  return segment;
}

int CGradient::AddPeg(uint32_t colour, float pos) {
  const CPeg peg(colour & 0xFFFFFF, clampPosition(pos));
  pegs_.push_back(peg);
  sortPegs();
  return IndexFromId(peg.id);
}

int CGradient::SetPeg(int index, uint32_t colour, float pos) {
  colour &= 0xFFFFFF;
  if (index == orvella::kPegStart) {
    start_.colour = colour;
    return index;
  }
  if (index == orvella::kPegEnd) {
    end_.colour = colour;
    return index;
  }
  if (index < 0 || index >= GetPegCount()) return orvella::kPegNone;
  CPeg& peg = pegs_[index];
  peg.colour = colour;
  peg.position = clampPosition(pos);
  // The id is copied before sorting, since the reference names a slot that may then hold another
  // peg.
  const int id = peg.id;
  sortPegs();
  return IndexFromId(id);
}

void CGradient::RemovePeg(int index) {
  if (index >= 0 && index < GetPegCount()) pegs_.erase(pegs_.begin() + index);
}

void CGradient::sortPegs() {
  // Stable, so pegs at one position keep their order and a newly added one comes last among them.
  std::stable_sort(pegs_.begin(), pegs_.end(),
                   [](const CPeg& a, const CPeg& b) { return a.position < b.position; });
}

uint32_t CGradient::ColourAt(float t) const {
  if (!(t >= 0.0f && t <= 1.0f)) return 0;
  // With pegs at 0.3 and 0.7, t = 0.1 gives segment -1 and blends the start peg with peg 0; t =
  // 0.9 blends peg 1 with the end peg.
  const int segment = SegmentFromPos(t);
  const CPeg& lo = segment < 0 ? start_ : pegs_[segment];
  const CPeg& hi = segment + 1 < GetPegCount() ? pegs_[segment + 1] : end_;
  return blend(lo.colour, hi.colour, lo.position, hi.position, t);
}

std::vector<uint32_t> CGradient::ColourTable(int n) const {
  std::vector<uint32_t> table(std::max(n, 0));
  for (int i = 0; i < n; ++i) {
    // Samples sit at i / n, so four columns use 0, 0.25, 0.5 and 0.75. Red and blue then swap
    // places: COLORREF 0x0000FF becomes 0xFFFF0000.
    const uint32_t c = ColourAt(static_cast<float>(i) / static_cast<float>(n));
    table[i] = 0xFF000000u | ((c & 0xff) << 16) | (c & 0xff00) | ((c >> 16) & 0xff);
  }
  return table;
}
