/*
 * Answers the view's requests for book names and column titles itself and passes the others to the
 * base result model. The layout fixed at construction selects the title table, and the English
 * flag affects the Bible layout's first column alone.
 */
#include "ui/worship_tab_model.h"

#include "platform/strings.h"
#include "resources/string_ids.h"
#include "worship/bible_books.h"

namespace orvella {

namespace {

// Indexed by column number, so each table must follow its layout's column order.
constexpr int kBibleHeaders[] = {kStrColumnBook, kStrColumnChapter, kStrColumnVerse, kStrColumnVerseText};
constexpr int kTextHeaders[] = {kStrColumnNumber, kStrColumnTitle, kStrColumnContent};

}  // namespace

WorshipTabModel::WorshipTabModel(RowLayout layout, QObject* parent)
    : WorshipResultModel(layout, parent), layout_(layout) {}

void WorshipTabModel::setEnglishBooks(bool english) {
  if (english == englishBooks_) return;
  englishBooks_ = english;
  // Column 0 is the one whose text depends on the flag; an empty list has no valid index to
  // report.
  if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, 0));
}

QVariant WorshipTabModel::data(const QModelIndex& index, int role) const {
  if (englishBooks_ && layout_ == RowLayout::Bible && role == Qt::DisplayRole && index.isValid() &&
      index.column() == 0 && index.row() < rows().size())
    return englishBookName(rows().book(index.row()));
  return WorshipResultModel::data(index, role);
}

QVariant WorshipTabModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
      section >= columnCount())
    return WorshipResultModel::headerData(section, orientation, role);
  return loadString(layout_ == RowLayout::Bible ? kBibleHeaders[section] : kTextHeaders[section]);
}

}  // namespace orvella
