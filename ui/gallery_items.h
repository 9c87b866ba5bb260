#pragma once

// The fixed gallery collections: font sizes, palette colours, shapes, transitions and symbols.
// Each model row holds DisplayRole (caption), DecorationRole (picture) and Qt::UserRole (the
// item's value); label rows carry kGalleryLabelRole.

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include <QAbstractListModel>
#include <QColor>
#include <QStandardItemModel>

#include "ui/ribbon_gallery_view.h"

namespace orvella {

// 8 to 700 in the steps operators know: +1 below 12, +2 below 20, +4 below 48, +6 below 100
// (96 goes to 100), +10 below 500, +20 up to 700.
std::vector<int> fontSizeSteps();

struct PaletteColor {
  uint8_t r, g, b;
  uint32_t colorref() const { return uint32_t{r} | uint32_t{g} << 8 | uint32_t{b} << 16; }
};
inline constexpr int kPaletteCount = 39;
const std::array<PaletteColor, kPaletteCount>& paletteColors();
// "RGB(r,g,b)", decimal, no blanks.
QString paletteCaption(const PaletteColor& colour);

QStandardItemModel* makeFontSizeModel(QObject* parent);
QStandardItemModel* makePaletteModel(QObject* parent);
QStandardItemModel* makeShapeModel(QObject* parent);
// Group titles and names in the user-interface language chosen at start-up.
QStandardItemModel* makeTransitionModel(QObject* parent);

// The palette item's look: inset 2 pixels, filled with its colour; hover and current frames;
// otherwise light lines at its sides.
void paintPaletteItem(QPainter& painter, const QRect& rect, const QModelIndex& index, GalleryItemState state);

// Symbols: a category per installed font family that has it, each a label and one item per
// character, drawn in that font when first shown. Value = strip number x 65536 + character code.
struct SymbolCategory {
  QString label;
  QString font;     // the font the characters are drawn in
  struct Range {
    int strip;
    char16_t first, last;
  };
  std::vector<Range> ranges;
};
// The categories, in order, given the test of whether a face is installed.
std::vector<SymbolCategory> symbolCategories(const std::function<bool(const QString&)>& installed);

class SymbolModel : public QAbstractListModel {
 public:
  SymbolModel(std::vector<SymbolCategory> categories, QObject* parent);
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  struct Row {
    int category;
    int strip = 0;
    char16_t code = 0;  // 0: the category's label
  };
  std::vector<SymbolCategory> categories_;
  std::vector<Row> rows_;
  mutable std::vector<QImage> pictures_;
};

}  // namespace orvella
