#pragma once

// A grid of the standard colours, picked with a click: the palette page of the colour dialog and
// the popup of the colour-picker button. The cells grow to fill the widget.

#include <cstdint>
#include <vector>

#include <QWidget>

class ColorPaletteGrid : public QWidget {
  Q_OBJECT

 public:
  explicit ColorPaletteGrid(QWidget* parent = nullptr);

  // The standard colours, COLORREF, row by row.
  static const std::vector<uint32_t>& standardColors();

  // Marks the cell of that colour, if there is one; sends nothing.
  void setColor(uint32_t colorref);
  uint32_t color() const { return color_; }
  QRect cellRect(int index) const;

  QSize sizeHint() const override;

 signals:
  void colorPicked(uint32_t colorref);

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  static int rows();

  uint32_t color_ = 0;
};
