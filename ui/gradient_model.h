#pragma once

// The stops a gradient layer is edited as: a fixed start peg at 0, a fixed end peg at 1 and the
// middle pegs between them, kept sorted. Colours are COLORREF (0x00BBGGRR), as the colour dialog
// hands them on. The layer itself keeps plain arrays; this model is only the editor's.

#include <cstdint>
#include <vector>

namespace orvella {

// Peg indexes besides 0.. for the middle pegs in position order.
inline constexpr int kPegBackground = -4;
inline constexpr int kPegStart = -3;
inline constexpr int kPegEnd = -2;
inline constexpr int kPegNone = -1;

}  // namespace orvella

class CPeg {
 public:
  // The null peg (black at 0, id -1), which stands for "no peg".
  CPeg() = default;
  // A new stop: it takes the next id. Copies and moves keep the id, so a peg is still found by id
  // after the middle pegs were re-sorted through temporaries.
  CPeg(uint32_t colour, float position);

  uint32_t colour = 0;
  float position = 0.0f;
  int id = -1;
};

class CGradient {
 public:
  CGradient();

  int GetPegCount() const { return static_cast<int>(pegs_.size()); }
  // A copy of the peg at an index (start, end and middle indexes); the null peg for any other.
  CPeg GetPeg(int index) const;
  // The index of the peg with that id: kPegStart, kPegEnd, a middle index, or kPegNone.
  int IndexFromId(int id) const;
  // The middle peg that begins the segment holding pos: -1 before the first middle peg (the
  // segment from the start peg), else the last middle peg at or before pos.
  int SegmentFromPos(float pos) const;

  // Adds a middle peg at pos clamped to 0..1; returns the index it has after sorting.
  int AddPeg(uint32_t colour, float pos);
  // Start and end: only the colour changes. A middle peg takes colour and clamped position and is
  // re-sorted; returns its new index (the same index for the ends, kPegNone for a bad index).
  int SetPeg(int index, uint32_t colour, float pos);
  // Removes a middle peg; any other index does nothing.
  void RemovePeg(int index);

  // The cosine blend between the stops around t; black outside 0..1.
  uint32_t ColourAt(float t) const;
  // n colours at t = i / n, each as 0xFFRRGGBB (bytes blue, green, red, 255 in memory).
  std::vector<uint32_t> ColourTable(int n) const;

 private:
  void sortPegs();

  std::vector<CPeg> pegs_;  // middle pegs, by position
  CPeg start_;
  CPeg end_;
};
