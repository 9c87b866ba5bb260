#pragma once

// A button that shows a colour and offers a small palette to pick from; picking emits the
// colour. It stands in for the kit's colour picker button.

#include <functional>

#include <QColor>
#include <QToolButton>

namespace orvella {

class ColorSwatchButton : public QToolButton {
 public:
  explicit ColorSwatchButton(QWidget* parent = nullptr);
  // Shows the colour (RGB; alpha is not shown); no signal.
  void setColor(QColor color);
  QColor color() const { return color_; }
  // As if the operator picked the colour from the palette: shown, then handed to onPicked.
  void pick(QColor color);
  // Called for the operator's picks only, never for setColor.
  std::function<void(QColor)> onPicked;

 private:
  void paintSwatch();
  QColor color_;
};

}  // namespace orvella
