#pragma once

// A button showing a colour, with a popup of the standard colours and a "More Colors..." entry
// that opens the colour dialog. Colours are COLORREF.

#include <cstdint>

#include <QToolButton>

class ColorPaletteGrid;
class QAction;
class QMenu;

class ColorPickerButton : public QToolButton {
  Q_OBJECT

 public:
  // style: the colour dialog's bits 0x20 (hex text) and 0x40 (3-D swatch frame) are passed on.
  explicit ColorPickerButton(uint32_t style = 0, QWidget* parent = nullptr);

  uint32_t color() const { return color_; }
  // Shows the colour; sends nothing.
  void setColor(uint32_t colorref);

  ColorPaletteGrid* paletteGrid() const { return grid_; }
  QAction* moreColorsAction() const { return more_; }

 signals:
  // The operator picked a colour (from the popup or the dialog).
  void colorPicked(uint32_t colorref);

 private:
  void pick(uint32_t colorref);
  void openDialog();
  void updateIcon();

  uint32_t style_;
  uint32_t color_ = 0;
  QMenu* menu_ = nullptr;
  ColorPaletteGrid* grid_ = nullptr;
  QAction* more_ = nullptr;
};
