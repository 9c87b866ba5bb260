/*
 * Builds the item models behind the galleries and paints palette swatches. The make functions fill
 * a QStandardItemModel at once, put each item's value in Qt::UserRole and hand the model to its
 * parent. paintPaletteItem reads its colour from that role, so model and painter must agree on its
 * form. Symbols take another path: symbolCategories keeps the character ranges whose fonts are
 * installed, SymbolModel flattens them into rows, and a picture is drawn only when a view asks for
 * it.
 */
#include "ui/gallery_items.h"

#include <QPainter>

#include "objects/command_ids.h"
#include "playout/transition_names.h"
#include "render/shape_path.h"
#include "ui/transition_icons.h"

namespace orvella {

std::vector<int> fontSizeSteps() {
  std::vector<int> sizes;
  for (int size = 8; size <= 700;) {
    sizes.push_back(size);
    // A step of 6 from 96 would give 102, so this one is set to land on 100. It must come before
    // the range tests, as 96 is also below 100. After 700 the next size, 720, ends the loop.
    if (size == 96) size = 100;
    else if (size < 12) size += 1;
    else if (size < 20) size += 2;
    else if (size < 48) size += 4;
    else if (size < 100) size += 6;
    else if (size < 500) size += 10;
    else size += 20;
  }
  return sizes;
}

const std::array<PaletteColor, kPaletteCount>& paletteColors() {
  static const std::array<PaletteColor, kPaletteCount> colours = {{
      {0, 0, 0},       {153, 51, 0},    {51, 51, 0},     {0, 51, 0},      {0, 51, 102},    {0, 0, 128},
      {51, 51, 153},   {51, 51, 51},    {128, 0, 0},     {255, 102, 0},   {128, 128, 0},   {0, 128, 0},
      {0, 128, 128},   {0, 0, 255},     {102, 102, 153}, {128, 128, 128}, {255, 0, 0},     {255, 153, 0},
      {153, 204, 0},   {51, 153, 102},  {51, 204, 204},  {51, 102, 255},  {128, 0, 128},   {153, 153, 153},
      {255, 0, 255},   {255, 204, 0},   {255, 255, 0},   {0, 255, 0},     {0, 255, 255},   {0, 204, 255},
      {153, 51, 102},  {192, 192, 192}, {255, 153, 204}, {255, 204, 153}, {255, 255, 153}, {204, 255, 255},
      {153, 204, 255}, {204, 153, 255}, {255, 255, 255},
  }};
  return colours;
}

QString paletteCaption(const PaletteColor& c) { return QStringLiteral("RGB(%1,%2,%3)").arg(c.r).arg(c.g).arg(c.b); }

QStandardItemModel* makeFontSizeModel(QObject* parent) {
  auto* model = new QStandardItemModel(parent);
  for (int size : fontSizeSteps()) {
    auto* item = new QStandardItem(QString::number(size));
    item->setData(size, Qt::UserRole);
    item->setData(QSize(0, 17), Qt::SizeHintRole);
    model->appendRow(item);
  }
  return model;
}

QStandardItemModel* makePaletteModel(QObject* parent) {
  auto* model = new QStandardItemModel(parent);
  for (const PaletteColor& c : paletteColors()) {
    auto* item = new QStandardItem(paletteCaption(c));
    // The value is a COLORREF with red in the low byte: {255, 102, 0} gives 0x0066FF, stored as
    // 26367.
    item->setData(static_cast<qlonglong>(c.colorref()), Qt::UserRole);
    model->appendRow(item);
  }
  return model;
}

namespace {

// COLORREF 0x00BBGGRR as a colour.
QColor fromColorref(uint32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

QImage shapePicture(int kind) {
  QImage image(20, 20, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainterPath path;
  // The box keeps 2 pixels free at the sides and 3 above and below, which leaves the antialiased
  // outline room inside the image.
  DrawShapeOutline(2, 3, 18, 17, &path, kind);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(QPen(QColor(0x1F, 0x4E, 0x85), 1.0));
  p.setBrush(QColor(0x9C, 0xC3, 0xEA));
  p.drawPath(path);
  return image;
}

}  // namespace

void paintPaletteItem(QPainter& painter, const QRect& rect, const QModelIndex& index, GalleryItemState state) {
  const QRect box = rect.adjusted(2, 2, -2, -2);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.fillRect(box, fromColorref(static_cast<uint32_t>(index.data(Qt::UserRole).toLongLong())));
  // drawRect with a one-pixel pen covers one pixel more than the rectangle each way, so this keeps
  // the line inside the fill.
  const QRect frame = box.adjusted(0, 0, -1, -1);
  if (state.hovered || state.current) {
    // Current wins when both states are set. These are COLORREFs too: 0x1048EF is red 0xEF, green
    // 0x48, blue 0x10.
    painter.setPen(fromColorref(state.current ? 0x1048EF : 0x3694F2));
    painter.drawRect(frame);
    painter.setPen(fromColorref(0x94E2FF));
    painter.drawRect(frame.adjusted(1, 1, -1, -1));
  } else {
    // Every palette item has its top and bottom flags set, so all four sides get the line.
    painter.setPen(fromColorref(0xC5C5C5));
    painter.drawRect(frame);
  }
}

QStandardItemModel* makeShapeModel(QObject* parent) {
  auto* model = new QStandardItemModel(parent);
  for (int kind = 0; kind < kShapeKindCount; ++kind) {
    auto* item = new QStandardItem;
    item->setData(shapePicture(kind), Qt::DecorationRole);
    item->setData(kind, Qt::UserRole);
    model->appendRow(item);
  }
  return model;
}

QStandardItemModel* makeTransitionModel(QObject* parent) {
  auto* model = new QStandardItemModel(parent);
  int group = 0;
  for (int n = 0; n < kTransitionNameCount; ++n) {
    // Only the next group's start is compared, so the starts must rise strictly; one out of order
    // would hold back every label after it. Labels take rows too, so a row number is not a
    // transition number: with a group starting at 0, transition 0 sits in row 1.
    if (group < kTransitionGroupCount && kTransitionGroupStarts[group] == n) {
      auto* label = new QStandardItem(transitionGroupTitle(group));
      label->setData(true, kGalleryLabelRole);
      label->setFlags(Qt::NoItemFlags);
      model->appendRow(label);
      ++group;
    }
    // Names and icons are looked up by n + 2, but the stored value is the zero-based n, so going
    // from value to name needs the 2 added again.
    auto* item = new QStandardItem(transitionName(n + 2));
    item->setData(transitionIcon(n + 2, 48), Qt::DecorationRole);
    item->setData(n, Qt::UserRole);
    model->appendRow(item);
  }
  return model;
}

std::vector<SymbolCategory> symbolCategories(const std::function<bool(const QString&)>& installed) {
  std::vector<SymbolCategory> categories;
  const QString gungsuh = QStringLiteral("궁서");
  // One test covers three categories, as all are drawn in this font. Without it Qt would draw the
  // characters in a substitute font, so they are left out.
  if (installed(gungsuh)) {
    categories.push_back({QStringLiteral("도량형"), gungsuh,
                          {{kCmdSymbolUnits, 0x3380, 0x3384}, {kCmdSymbolMoreUnits, 0x3388, 0x33CA}}});
    categories.push_back({QStringLiteral("원문자"), gungsuh,
                          {{kCmdSymbolCircledDigits, 0x2460, 0x246E},
                           {kCmdSymbolCircledLetters, 0x24D0, 0x24E9},
                           {kCmdSymbolCircledHangul, 0x3260, 0x327B}}});
    categories.push_back({QStringLiteral("괄호문자"), gungsuh,
                          {{kCmdSymbolParenthesizedDigits, 0x2474, 0x2482},
                           {kCmdSymbolParenthesizedLetters, 0x249C, 0x24B5},
                           {kCmdSymbolParenthesizedHangul, 0x3200, 0x321C}}});
  }
  const struct {
    const char* font;
    int strip;
    char16_t last;
  } symbolFonts[] = {{"Webdings", kCmdSymbolWebdings, 0xFF},
                     {"Wingdings", kCmdSymbolWingdings, 0xFF},
                     {"Wingdings 2", kCmdSymbolWingdings2, 0xF9},
                     {"Wingdings 3", kCmdSymbolWingdings3, 0xF0}};
  // Codes start at 0x21, just after the space, so no blank item appears.
  for (const auto& f : symbolFonts) {
    const QString name = QString::fromLatin1(f.font);
    if (installed(name)) categories.push_back({name, name, {{f.strip, 0x21, f.last}}});
  }
  return categories;
}

SymbolModel::SymbolModel(std::vector<SymbolCategory> categories, QObject* parent)
    : QAbstractListModel(parent), categories_(std::move(categories)) {
  // A category gives one label row with code 0, then a row per character: 0x2460 to 0x246E adds
  // 15. The parameter has been moved from, so the member is read. The counter is an int because a
  // char16_t would wrap and never pass an end of 0xFFFF.
  for (size_t c = 0; c < categories_.size(); ++c) {
    rows_.push_back({static_cast<int>(c)});
    for (const SymbolCategory::Range& range : categories_[c].ranges)
      for (int code = range.first; code <= range.last; ++code)
        rows_.push_back({static_cast<int>(c), range.strip, static_cast<char16_t>(code)});
  }
  pictures_.resize(rows_.size());
}

int SymbolModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

Qt::ItemFlags SymbolModel::flags(const QModelIndex& index) const {
  if (!index.isValid() || rows_[static_cast<size_t>(index.row())].code == 0) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

QVariant SymbolModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const Row& row = rows_[static_cast<size_t>(index.row())];
  const SymbolCategory& category = categories_[static_cast<size_t>(row.category)];
  const bool label = row.code == 0;
  switch (role) {
    case kGalleryLabelRole: return label;
    case Qt::DisplayRole: return label ? category.label : QString(QChar(row.code));
    // The product is taken in 64 bits, since a strip number from 32768 up would overflow an int.
    // Strip 2 with code 0x21 gives 131072 + 33 = 131105.
    case Qt::UserRole: return label ? QVariant() : QVariant(static_cast<qlonglong>(row.strip) * 65536 + row.code);
    case Qt::DecorationRole: {
      if (label) return {};
      QImage& picture = pictures_[static_cast<size_t>(index.row())];
      if (picture.isNull()) {
        // Drawn the first time the item is in view.
        picture = QImage(20, 20, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        QPainter p(&picture);
        p.setRenderHint(QPainter::TextAntialiasing, true);
        QFont font(category.font);
        font.setPixelSize(16);
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(picture.rect(), Qt::AlignCenter, QString(QChar(row.code)));
      }
      return picture;
    }
    default: return {};
  }
}

}  // namespace orvella
