#include "ui/worship_tab_model.h"

#include <array>

#include "platform/strings.h"
#include "ui/worship_tab_strings.h"
#include "worship/bible_books.h"

namespace orvella {

namespace {

constexpr std::array<const char*, kBibleBookCount> kEnglishBooks = {
    "Gen",   "Exod",   "Lev",    "Num",   "Deut",  "Josh", "Judg",  "Ruth",  "1Sam",  "2Sam",
    "1Kgs",  "2Kgs",   "1Chr",   "2Chr",  "Ezra",  "Neh",  "Esth",  "Job",   "Ps",    "Prov",
    "Eccl",  "Song",   "Isa",    "Jer",   "Lam",   "Ezek", "Dan",   "Hos",   "Joel",  "Amos",
    "Obad",  "Jonah",  "Mic",    "Nah",   "Hab",   "Zeph", "Hag",   "Zech",  "Mal",   "Matt",
    "Mark",  "Luke",   "John",   "Acts",  "Rom",   "1Cor", "2Cor",  "Gal",   "Eph",   "Phil",
    "Col",   "1Thess", "2Thess", "1Tim",  "2Tim",  "Titus", "Phlm", "Heb",   "Jas",   "1Pet",
    "2Pet",  "1John",  "2John",  "3John", "Jude",  "Rev",
};

constexpr int kBibleHeaders[] = {kStrColumnBook, kStrColumnChapter, kStrColumnVerse, kStrColumnVerseText};
constexpr int kTextHeaders[] = {kStrColumnNumber, kStrColumnTitle, kStrColumnContent};

}  // namespace

QString englishBookName(const QString& koreanAbbreviation) {
  const int book = bibleBookIndex(koreanAbbreviation);
  if (book < 0) return koreanAbbreviation;
  return QString::fromLatin1(kEnglishBooks[static_cast<size_t>(book)]);
}

WorshipTabModel::WorshipTabModel(RowLayout layout, QObject* parent)
    : WorshipResultModel(layout, parent), layout_(layout) {}

void WorshipTabModel::setEnglishBooks(bool english) {
  if (english == englishBooks_) return;
  englishBooks_ = english;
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
