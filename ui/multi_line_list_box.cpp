/*
 * Shows striped rows of wrapped text and reports a change of the current row by a signal with the
 * control id and the row's data. StripeDelegate measures and paints the rows; each item keeps its
 * integer under Qt::UserRole. The methods that insert, clear or select raise quiet_ while they
 * work, and onRowChanged emits nothing as long as it is raised.
 */
#include "ui/multi_line_list_box.h"

#include <QPainter>
#include <QStyledItemDelegate>

namespace orvella {

namespace {

// Shared by paint and sizeHint: the measured height fits only if both use the same insets.
constexpr int kTextLeft = 10;
constexpr int kTextTop = 4;

class StripeDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const bool selected = option.state & QStyle::State_Selected;
    const QColor stripe = index.row() % 2 == 0 ? QColor(0xD0, 0xD0, 0xD0) : QColor(0x90, 0x90, 0x90);
    painter->save();
    painter->fillRect(option.rect, selected ? QColor(255, 0, 0) : stripe);
    painter->setPen(Qt::black);
    // One pixel less each way, since drawRect's outline reaches one pixel beyond the given width
    // and height.
    painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
    const QRect text = option.rect.adjusted(kTextLeft, kTextTop, -2, 0);
    const QString shown = index.data(Qt::DisplayRole).toString();
    painter->setFont(option.font);
    painter->drawText(text, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, shown);
    painter->restore();
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const int width = std::max(1, option.rect.width() > 0 ? option.rect.width() : 200);
    // The same text width that paint uses, so lines wrap at the same places: 200 leaves 188 after
    // the insets of 10 and 2. The large height keeps the measurement from being cut.
    const QRect bound = option.fontMetrics.boundingRect(QRect(0, 0, width - kTextLeft - 2, 100000),
                                                        Qt::TextWordWrap, index.data(Qt::DisplayRole).toString());
    return {width, bound.height() + kTextTop};
  }
};

}  // namespace

CMultiLineListBox::CMultiLineListBox(QWidget* parent, int controlId) : QListWidget(parent), id_(controlId) {
  setItemDelegate(new StripeDelegate(this));
  setSelectionMode(QAbstractItemView::SingleSelection);
  setUniformItemSizes(false);
  setWordWrap(true);
  // Row heights depend on the width through wrapping, so a resize has to lay the items out again.
  setResizeMode(QListView::Adjust);
  connect(this, &QListWidget::currentRowChanged, this, &CMultiLineListBox::onRowChanged);
}

int CMultiLineListBox::InsertItem(const QString& text, int itemData, int index) {
  // The former value is put back at the end rather than false, so a caller that is already quiet
  // stays so.
  const bool was = std::exchange(quiet_, true);
  if (index < 0 || index > count()) index = count();
  auto* item = new QListWidgetItem(text);
  item->setData(Qt::UserRole, itemData);
  insertItem(index, item);
  quiet_ = was;
  return index;
}

int CMultiLineListBox::itemData(int row) const {
  const QListWidgetItem* it = item(row);
  return it ? it->data(Qt::UserRole).toInt() : -1;
}

void CMultiLineListBox::clearItems() {
  const bool was = std::exchange(quiet_, true);
  clear();
  quiet_ = was;
}

int CMultiLineListBox::SelectByItemData(int a, int b) {
  for (int row = 0; row < count(); ++row) {
    const auto data = static_cast<uint32_t>(itemData(row));
    // Data 0x02010000 matches a = 2, b = 1. The low 16 bits are ignored, and a and b count by
    // their low byte, so -1 matches 0xFF.
    if (static_cast<int>((data >> 24) & 0xFF) == (a & 0xFF) && static_cast<int>((data >> 16) & 0xFF) == (b & 0xFF)) {
      const bool was = std::exchange(quiet_, true);
      setCurrentRow(row);
      scrollToItem(item(row));
      quiet_ = was;
      return row;
    }
  }
  return -1;
}

void CMultiLineListBox::onRowChanged(int row) {
  // The row is -1 when the list has no current row.
  if (quiet_ || row < 0) return;
  emit restartPlay(id_, itemData(row));
}

}  // namespace orvella
