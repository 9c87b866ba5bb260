/*
 * Keeps one colour and shows it as the button's icon. The popup grid and the dialog both end in
 * pick, which stores the colour and then emits colorPicked; setColor does the same storing without
 * the signal. The grid's mark and the icon are refreshed together there, so they stay in step with
 * color_.
 */
#include "ui/color_picker_button.h"

#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QWidgetAction>

#include "platform/strings.h"
#include "resources/string_ids.h"
#include "ui/color_dialog.h"
#include "ui/color_palette_grid.h"

namespace {

QColor fromColorref(uint32_t c) { return QColor(c & 0xff, (c >> 8) & 0xff, (c >> 16) & 0xff); }

}  // namespace

ColorPickerButton::ColorPickerButton(uint32_t style, QWidget* parent)
    : QToolButton(parent), style_(style & (orvella::kColorStyleHex | orvella::kColorStyle3dFrame)) {
  setPopupMode(QToolButton::InstantPopup);
  menu_ = new QMenu(this);
  grid_ = new ColorPaletteGrid(menu_);
  auto* gridAction = new QWidgetAction(menu_);
  gridAction->setDefaultWidget(grid_);
  menu_->addAction(gridAction);
  menu_->addSeparator();
  more_ = menu_->addAction(orvella::loadString(orvella::kStrMoreColors));
  setMenu(menu_);

  connect(grid_, &ColorPaletteGrid::colorPicked, this, [this](uint32_t c) {
    // A click inside a widget action does not close the menu by itself. Closing it first also
    // means that colorPicked handlers run with the popup gone.
    menu_->close();
    pick(c);
  });
  connect(more_, &QAction::triggered, this, &ColorPickerButton::openDialog);
  updateIcon();
}

void ColorPickerButton::setColor(uint32_t colorref) {
  color_ = colorref & 0xFFFFFF;
  grid_->setColor(color_);
  updateIcon();
}

void ColorPickerButton::pick(uint32_t colorref) {
  setColor(colorref);
  // Sends the stored value, whose top byte setColor has cleared, even when the colour is the same
  // as before.
  emit colorPicked(color_);
}

void ColorPickerButton::openDialog() {
  // The button's own colour is both the new and the old colour.
  if (const auto chosen = orvella::chooseSolidColor(window(), color_, color_, style_)) pick(*chosen);
}

void ColorPickerButton::updateIcon() {
  QPixmap swatch(24, 16);
  swatch.fill(fromColorref(color_));
  {
    // The inner block ends the painter before the pixmap is handed to the icon.
    QPainter p(&swatch);
    p.setPen(palette().color(QPalette::Shadow));
    p.drawRect(swatch.rect().adjusted(0, 0, -1, -1));
  }
  setIcon(QIcon(swatch));
  setIconSize(swatch.size());
}
