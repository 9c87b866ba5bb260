#pragma once

// Sizes the transition patterns are cut into.

namespace orvella {

// Square cells of `cell` pixels over a width x height page; the last column and row are narrower
// by the remainders.
struct CellGrid {
  int cell = 1;
  int cols = 0;
  int rows = 0;

  int cellWidth(int col, int width) const { return col == cols - 1 ? width - col * cell : cell; }
  int cellHeight(int row, int height) const { return row == rows - 1 ? height - row * cell : cell; }
  int count() const { return cols * rows; }
};

// Cells of trunc(width / 60) pixels, grown for pages so small or so tall that the cells would not
// fit a random order of 16-bit indexes.
CellGrid dissolveGrid(int width, int height);
// Cells of trunc(width / 16) pixels.
CellGrid checkerGrid(int width, int height);

// The key-level step per frame of cut and fade: trunc(speed x 2.55), speed taken into 1..10.
int fadeRamp(int speed);

}  // namespace orvella
