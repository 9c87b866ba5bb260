/*
 * Serves a shared, unchanging set of worship rows to Qt views as a table whose columns follow the
 * layout fixed at construction. setRows swaps the whole set inside a model reset, while replaceRow
 * swaps in an altered copy and signals a single row. rows_ is never null: an empty set stands in
 * when there is nothing to show, so the other methods read it unchecked.
 */
#include "worship/result_model.h"

namespace orvella {

namespace {

struct ColumnDef {
  const char16_t* title;
  int width;
};
constexpr ColumnDef kBibleColumns[] = {{u"권", 40}, {u"장", 30}, {u"절", 30}, {u"성구", 600}};
constexpr ColumnDef kTextColumns[] = {{u"장", 30}, {u"제목", 150}, {u"내용", 600}};

// Must equal the length of the matching column table, since it is the bound checked before
// columnsOf is indexed.
int countOf(RowLayout layout) { return layout == RowLayout::Bible ? 4 : 3; }

const ColumnDef* columnsOf(RowLayout layout) {
  return layout == RowLayout::Bible ? kBibleColumns : kTextColumns;
}

}  // namespace

WorshipResultModel::WorshipResultModel(RowLayout layout, QObject* parent)
    : QAbstractTableModel(parent),
      layout_(layout),
      rows_(std::make_shared<const WorshipRows>(layout)) {}

// Rows of the other layout are treated like null: an empty set of the model's own layout takes
// their place, so headers and cells agree.
void WorshipResultModel::setRows(std::shared_ptr<const WorshipRows> rows) {
  beginResetModel();
  rows_ = rows && rows->layout() == layout_ ? std::move(rows)
                                            : std::make_shared<const WorshipRows>(layout_);
  endResetModel();
}

bool WorshipResultModel::replaceRow(int row, const WorshipRecord& record) {
  if (row < 0 || row >= rows_->size()) return false;
  // The rows may be shared with the recordset; the model takes its own copy to change.
  auto copy = std::make_shared<WorshipRows>(*rows_);
  // On failure the copy is dropped, rows_ stays as it was and no view is signalled.
  if (!copy->replace(row, record)) return false;
  rows_ = std::move(copy);
  emit dataChanged(index(row, 0), index(row, columnCount() - 1));
  return true;
}

int WorshipResultModel::columnWidth(RowLayout layout, int column) {
  if (column < 0 || column >= countOf(layout)) return 0;
  return columnsOf(layout)[column].width;
}

int WorshipResultModel::rowCount(const QModelIndex& parent) const {
  // A table's cells have no children, so Qt gets 0 for a valid parent.
  return parent.isValid() ? 0 : rows_->size();
}

int WorshipResultModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : countOf(layout_);
}

QVariant WorshipResultModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rows_->size() || index.column() >= countOf(layout_))
    return {};
  const int r = index.row();
  // The ID answers for any column of the row.
  if (role == Qt::UserRole) return rows_->id(r);
  if (role != Qt::DisplayRole) return {};
  const WorshipRows& rows = *rows_;
  if (layout_ == RowLayout::Bible) {
    switch (index.column()) {
      case 0: return shownText(rows.book(r));
      case 1: return QString::number(rows.chapter(r));
      case 2: return QString::number(rows.verse(r));
      default: return shownText(rows.content(r));
    }
  }
  switch (index.column()) {
    case 0: return QString::number(rows.page(r));
    case 1: return shownText(rows.title(r));
    default: return shownText(rows.content(r));
  }
}

QVariant WorshipResultModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
      section >= countOf(layout_))
    return {};
  return QString::fromUtf16(columnsOf(layout_)[section].title);
}

}  // namespace orvella
