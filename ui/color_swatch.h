#pragma once

// The colour dialog's preview: the new colour over the old one, each labelled, in a plain or a
// three-dimensional frame.

#include <cstdint>

#include <QWidget>

class ColorSwatch : public QWidget {
 public:
  explicit ColorSwatch(bool frame3d, QWidget* parent = nullptr);

  // COLORREF colours.
  void setColors(uint32_t newColor, uint32_t oldColor);
  uint32_t newColor() const { return new_; }
  uint32_t oldColor() const { return old_; }
  // The area the two colours fill, inside the frame.
  QRect swatchRect() const;

  QSize sizeHint() const override { return QSize(72, 88); }

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  bool frame3d_;
  uint32_t new_ = 0;
  uint32_t old_ = 0;
};
