/*
 * Builds a menu with one entry per palette colour, each with an icon and its hexadecimal name.
 * Choosing an entry calls pick, which updates the button through setColor and then runs onPicked
 * if one is set.
 */
#include "ui/color_swatch_button.h"

#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QWidgetAction>

namespace orvella {

namespace {

// These are QRgb values, red in the high byte, the reverse of COLORREF: 0x800000 is dark red.
constexpr QRgb kPalette[] = {
    0x000000, 0x808080, 0xC0C0C0, 0xFFFFFF, 0x800000, 0xFF0000, 0x808000, 0xFFFF00,
    0x008000, 0x00FF00, 0x008080, 0x00FFFF, 0x000080, 0x0000FF, 0x800080, 0xFF00FF,
};

QIcon swatchIcon(QColor color, QSize size) {
  QPixmap pixmap(size);
  // Going through rgb() drops the alpha, so a translucent colour still gives an opaque swatch.
  pixmap.fill(QColor(color.rgb()));
  QPainter painter(&pixmap);
  painter.setPen(Qt::black);
  painter.drawRect(0, 0, size.width() - 1, size.height() - 1);
  return QIcon(pixmap);
}

}  // namespace

ColorSwatchButton::ColorSwatchButton(QWidget* parent) : QToolButton(parent), color_(Qt::black) {
  setPopupMode(QToolButton::InstantPopup);
  // Must come before paintSwatch, which sizes the pixmap from iconSize().
  setIconSize(QSize(40, 14));
  auto* menu = new QMenu(this);
  for (QRgb rgb : kPalette) {
    const QColor c = QColor::fromRgb(rgb);
    QAction* action = menu->addAction(swatchIcon(c, QSize(16, 16)), c.name().toUpper());
    connect(action, &QAction::triggered, this, [this, c] { pick(c); });
  }
  setMenu(menu);
  paintSwatch();
}

void ColorSwatchButton::setColor(QColor color) {
  color_ = color;
  paintSwatch();
}

void ColorSwatchButton::pick(QColor color) {
  setColor(color);
  if (onPicked) onPicked(color);
}

void ColorSwatchButton::paintSwatch() { setIcon(swatchIcon(color_, iconSize())); }

}  // namespace orvella
