/*
 * Runs one worship tab: search controls on top, the result table below, and a button that appends
 * the selection to the schedule. A query changes the tab's recordset in the database, showRows()
 * hands its rows to the model and clears the choice, and a row that becomes current goes through
 * rowChosen() to the text fields. kind_ decides which widgets exist, so pointers such as goto_,
 * range_ and collection_ stay null on other tabs. recordset() depends on the collection box, which
 * must therefore be set before rows are shown.
 */
#include "ui/worship_tab_panel.h"

#include <algorithm>
#include <memory>

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "platform/prompter.h"
#include "platform/strings.h"
#include "resources/string_ids.h"
#include "ui/combo_history.h"
#include "ui/worship_bible_range.h"
#include "ui/worship_tab_model.h"
#include "ui/worship_text_fields.h"
#include "ui/worship_user_pages.h"
#include "worship/bible_books.h"
#include "worship/schedule_model.h"
#include "worship/worship_def.h"

namespace orvella {

namespace {
// The default English version: the one the program installs.
constexpr int kKjvVersion = 8;
// The versions from here on are the English ones.
constexpr int kFirstEnglishVersion = 8;
// Entries 0 and 1 of the collection box are fixed tables; from index 2 on come the user's
// categories. The number must equal the length of kCollections.
constexpr int kFixedCollections = 2;

// The choice boxes' texts are the databases' own names, the same in every language.
constexpr const char16_t* kSearchFields[] = {u"장", u"제목", u"내용"};
// Position 0 opens WorshipTable::Hymn and position 1 Hymn21c, so the order is part of the logic.
constexpr const char16_t* kHymnals[] = {u"통일찬송가", u"21세기 찬송가"};
// Position 0 opens WorshipTable::GospelJs and position 1 GospelWs.
constexpr const char16_t* kCollections[] = {u"찬미예수", u"많은 물소리"};
// The versions, in the order of the Bible tables.
constexpr const char16_t* kVersionNames[kBibleVersionCount] = {
    u"개역개정판", u"개역한글판", u"공동번역", u"쉬운성경", u"표준새번역개정판", u"한글KJV", u"현대어성경",
    u"현대인의성경", u"영문KJV", u"영문NIV", u"영문NKJV", u"영문NLT", u"영문NRSV"};
}  // namespace

// db may be null: the list then starts empty, and setDatabase() later supplies the database, the
// categories and the verse ranges. showRows() has to come last, as it uses view_ and, through
// recordset(), the collection box.
WorshipTabPanel::WorshipTabPanel(int kind, WorshipDb* db, ScheduleModel& schedule, QWidget* parent)
    : QWidget(parent),
      kind_(kind),
      db_(db),
      schedule_(schedule),
      model_(std::make_unique<WorshipTabModel>(kind == kWorshipBible ? RowLayout::Bible : RowLayout::Text)),
      book_(bibleBookAbbreviation(0)) {
  auto* column = new QVBoxLayout(this);
  auto* searchRow = new QHBoxLayout;
  if (kind_ == kWorshipBible) {
    version_ = new QComboBox(this);
    for (const char16_t* name : kVersionNames) version_->addItem(QString::fromUtf16(name));
    version_->setCurrentIndex(kKjvVersion);
    connect(version_, &QComboBox::activated, this, [this](int v) { setBibleVersion(v); });
    searchRow->addWidget(version_);
    goto_ = new CComboHistory(this);
    goto_->setMinimumWidth(120);
    goto_->setToolTip(loadString(kStrGotoTip));
    searchRow->addWidget(goto_, 1);
  } else {
    field_ = new QComboBox(this);
    // Search() casts the box's index straight to SearchField, so kSearchFields must keep the order
    // of that enum's values.
    for (const char16_t* f : kSearchFields) field_->addItem(QString::fromUtf16(f));
    // The number first: a typed hymn number finds that hymn, not texts holding its digits.
    field_->setCurrentIndex(static_cast<int>(SearchField::Number));
    field_->setToolTip(loadString(kStrSearchFieldTip));
    searchRow->addWidget(field_);
  }
  search_ = new CComboHistory(this);
  search_->setMinimumWidth(140);
  search_->setToolTip(loadString(kStrSearchTip));
  searchRow->addWidget(search_, 1);
  // Enter in a box runs it: the play keys do not reach these fields.
  connect(search_->lineEdit(), &QLineEdit::returnPressed, this, [this] { Search(); });
  if (goto_) connect(goto_->lineEdit(), &QLineEdit::returnPressed, this, [this] { Goto(); });
  auto* searchButton = new QPushButton(loadString(kStrSearch), this);
  connect(searchButton, &QPushButton::clicked, this, [this] { Search(); });
  searchRow->addWidget(searchButton);
  column->addLayout(searchRow);
  column->addWidget(kind_ == kWorshipBible ? buildBibleControls() : buildTableControls());
  if (kind_ == kWorshipGospel) {
    userPages_ = new WorshipUserPages(*this, schedule_, this);
    connect(userPages_, &WorshipUserPages::scheduleChanged, this, &WorshipTabPanel::scheduleChanged);
    column->addWidget(userPages_);
  }

  view_ = new QTableView(this);
  view_->setModel(model_.get());
  view_->setSelectionBehavior(QAbstractItemView::SelectRows);
  view_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  view_->verticalHeader()->hide();
  // Row heights from the font, never measured per row: a whole-Bible search fills at once.
  view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  view_->verticalHeader()->setDefaultSectionSize(view_->fontMetrics().height() + 4);
  view_->horizontalHeader()->setStretchLastSection(true);
  view_->setWordWrap(false);
  fitColumns();
  // A double click adds the row clicked only while it is the one row selected.
  connect(view_, &QTableView::doubleClicked, this, [this] {
    if (view_->selectionModel()->selectedRows().size() == 1) AddSelectedToSchedule();
  });
  // setModel() above created this selection model, and another setModel() call would replace it
  // and lose the connection. showRows() avoids that by changing the rows inside the one model.
  connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& i) { rowChosen(i.isValid() ? i.row() : -1); });
  // Mouse presses reach the viewport, not the table view itself, so the filter has to sit there.
  view_->viewport()->installEventFilter(this);
  view_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(view_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    // exec() returns once the menu has closed, and the unique_ptr then deletes it; otherwise each
    // right click would leave a menu behind as a child of the view.
    std::unique_ptr<QMenu> menu(buildResultMenu(view_));
    menu->exec(view_->viewport()->mapToGlobal(at));
  });
  column->addWidget(view_, 1);

  auto* bottom = new QHBoxLayout;
  initDb_ = new QPushButton(loadString(kStrInitDb), this);
  connect(initDb_, &QPushButton::clicked, this, [this] { InitDb(); });
  bottom->addWidget(initDb_);
  bottom->addStretch(1);
  add_ = new QPushButton(loadString(kStrAddToSchedule), this);
  connect(add_, &QPushButton::clicked, this, [this] { AddSelectedToSchedule(); });
  bottom->addWidget(add_);
  column->addLayout(bottom);
  showRows();
}

// Deleting the model through its unique_ptr needs the complete WorshipTabModel type, which is
// included here.
WorshipTabPanel::~WorshipTabPanel() = default;

QWidget* WorshipTabPanel::buildBibleControls() {
  auto* box = new QWidget(this);
  auto* rows = new QVBoxLayout(box);
  rows->setContentsMargins(0, 0, 0, 0);
  auto* books = new QHBoxLayout;
  // An English or Chinese operator reads the books in English; the queries keep the Korean
  // abbreviation the tables hold.
  const bool english = uiLanguage() != kLanguageKorean;
  // Builds one testament's box. Entry i stands for book first + i in the numbering over both
  // testaments, so entry 0 of the New Testament box is book kOldTestamentBookCount. Whatever
  // language the entries show, the handler passes on the Korean abbreviation.
  auto bookBox = [this, box, books, english](QComboBox*& out, int first, int count, int tip) {
    out = new QComboBox(box);
    for (int b = first; b < first + count; ++b) out->addItem(english ? englishBookName(b) : bibleBookAbbreviation(b));
    out->setToolTip(loadString(tip));
    connect(out, &QComboBox::activated, this, [this, first](int i) { setBibleBook(bibleBookAbbreviation(first + i)); });
    // A book may also be typed, in any of the three languages: Return chooses it.
    out->setEditable(true);
    // Keeping typed text out of the list preserves the match between entry and book number. Qt's
    // default completer is removed too, so it cannot finish a typed name by itself; both this and
    // lineEdit() need the box to be editable first.
    out->setInsertPolicy(QComboBox::NoInsert);
    out->setCompleter(nullptr);
    // Capturing out by value copies the pointer it refers to, so the handler keeps the box itself
    // and not a reference that ends with this call. The assignment at the top of the lambda must
    // therefore come first.
    connect(out->lineEdit(), &QLineEdit::returnPressed, this, [this, out] { bookTyped(out->currentText()); });
    books->addWidget(out);
  };
  bookBox(oldBooks_, 0, kOldTestamentBookCount, kStrOldTestament);
  bookBox(newBooks_, kOldTestamentBookCount, kNewTestamentBookCount, kStrNewTestament);
  currentBook_ = new QCheckBox(loadString(kStrCurrentBook), box);
  books->addWidget(currentBook_);
  books->addStretch(1);
  rows->addLayout(books);
  range_ = new WorshipBibleRange(box);
  connect(range_, &WorshipBibleRange::rangeRequested, this, [this] { SearchRange(); });
  rows->addWidget(range_);
  return box;
}

QWidget* WorshipTabPanel::buildTableControls() {
  auto* box = new QWidget(this);
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, 0);
  if (kind_ == kWorshipHymn) {
    hymnal_ = new QComboBox(box);
    for (const char16_t* h : kHymnals) hymnal_->addItem(QString::fromUtf16(h));
    connect(hymnal_, &QComboBox::activated, this, [this](int i) {
      if (db_ == nullptr || i < 0) return;
      db_->OpenTable(i == 0 ? WorshipTable::Hymn : WorshipTable::Hymn21c);
      showRows();
    });
    row->addWidget(hymnal_);
  } else if (kind_ == kWorshipGospel) {
    collection_ = new QComboBox(box);
    collection_->setMinimumContentsLength(10);
    for (const char16_t* c : kCollections) collection_->addItem(QString::fromUtf16(c));
    // Connected after the entries are added: the first addItem() makes entry 0 current and emits
    // this signal, which would run showRows() before view_ exists. The signal also fires for
    // changes made by code, so fillCategories() has to block it.
    connect(collection_, &QComboBox::currentIndexChanged, this, [this](int i) { collectionChosen(i); });
    row->addWidget(collection_);
  }
  row->addStretch(1);
  return box;
}

// The categories come first because refilling them sets the collection box back to entry 0, and
// showRows() picks the recordset by that box.
void WorshipTabPanel::setDatabase(WorshipDb* db) {
  db_ = db;
  fillCategories();
  if (kind_ == kWorshipBible) fillRanges();
  showRows();
}

void WorshipTabPanel::setTextFields(WorshipTextFields* fields) {
  fields_ = fields;
  if (userPages_) userPages_->setTextFields(fields);
  if (fields) {
    // Rereads the list when the saved record belongs to the table on show, and keeps that record
    // selected. With no database or no open table shownTable() is empty, which equals no table, so
    // nothing happens.
    connect(fields, &WorshipTextFields::recordSaved, this, [this](WorshipTable table, qint64 id) {
      if (shownTable() == table) refresh(id);
    });
  }
}

void WorshipTabPanel::fillCategories() {
  if (collection_ == nullptr) return;
  // Removing entries and resetting the index would otherwise run collectionChosen() for each
  // change of the current entry. As that handler is silenced, the user pages are told directly
  // below.
  const QSignalBlocker quiet(collection_);
  while (collection_->count() > kFixedCollections) collection_->removeItem(kFixedCollections);
  collection_->setCurrentIndex(0);
  if (userPages_) userPages_->setUserCategory(false);
  if (db_ == nullptr) return;
  QStringList categories;
  // Reads the user pages again only to learn their categories; the gospel songs stay shown.
  db_->OpenUserTable(&categories);
  collection_->addItems(categories);
}

// Returns a pointer into the database object, which keeps ownership, or null without a database. A
// chosen user category selects a different recordset from the fixed collections.
WorshipRecordset* WorshipTabPanel::recordset() const {
  if (db_ == nullptr) return nullptr;
  return &db_->tabRecordset(tab(), category().has_value());
}

std::optional<WorshipTable> WorshipTabPanel::shownTable() const {
  const WorshipRecordset* rs = recordset();
  return rs ? rs->table() : std::nullopt;
}

// Empty on tabs without a collection box, for the two fixed collections, and when no entry is
// current (-1 is below 2 as well).
std::optional<QString> WorshipTabPanel::category() const {
  if (collection_ == nullptr || collection_->currentIndex() < kFixedCollections) return std::nullopt;
  return collection_->currentText();
}

// Runs after the box has already changed, so the recordset() call inside showRows() sees the new
// choice. Index 1 opens GospelWs, while index 2 filters by the first user category; -1, sent when
// no entry is current, is ignored.
void WorshipTabPanel::collectionChosen(int index) {
  if (index < 0) return;
  const bool user = index >= kFixedCollections;
  if (userPages_) userPages_->setUserCategory(user);
  if (db_ != nullptr) {
    if (user) {
      db_->FilterCategory(WorshipTab::Gospel, collection_->itemText(index));
    } else {
      db_->OpenTable(index == 0 ? WorshipTable::GospelJs : WorshipTable::GospelWs);
    }
  }
  showRows();
}

void WorshipTabPanel::showRows() {
  WorshipRecordset* rs = recordset();
  model_->setRows(rs ? rs->rows() : nullptr);
  // No row is picked yet: Save must not act on one the operator did not choose.
  clearChoice();
}

void WorshipTabPanel::clearChoice() {
  view_->clearSelection();
  view_->setCurrentIndex({});
  // setCurrentIndex() signals only if there was a current row before, so the call is made here as
  // well to make sure the text fields learn that none is chosen.
  rowChosen(-1);
}

bool WorshipTabPanel::eventFilter(QObject* watched, QEvent* event) {
  // A click beside the rows picks none.
  if (watched == view_->viewport() && event->type() == QEvent::MouseButtonPress) {
    const auto* press = static_cast<QMouseEvent*>(event);
    if (press->button() == Qt::LeftButton && !view_->indexAt(press->position().toPoint()).isValid()) clearChoice();
  }
  // The press is passed on after the choice is cleared, so the table still handles it in its usual
  // way.
  return QWidget::eventFilter(watched, event);
}

// Runs the query again and reselects the record by id, since its row may have moved. If findId()
// gives a negative number, row 0 is taken; with an empty list even that is out of range and the
// choice is reported as none.
void WorshipTabPanel::refresh(qint64 keepId) {
  WorshipRecordset* rs = recordset();
  if (rs == nullptr) return;
  rs->requery();
  model_->setRows(rs->rows());
  const int row = std::max(0, model_->rows().findId(keepId));
  if (row < model_->rowCount()) {
    view_->selectRow(row);
  } else {
    rowChosen(-1);
  }
}

void WorshipTabPanel::showFirstRow() {
  view_->clearSelection();
  // Dropping the current row first makes selectRow(0) a real change. If row 0 were already
  // current, no currentRowChanged would come and rowChosen() would not run.
  view_->setCurrentIndex({});
  if (model_->rowCount() > 0) {
    view_->selectRow(0);
  } else {
    rowChosen(-1);
  }
}

// With text fields attached, each choice goes to them, including -1 for none. Without them the
// row's text is sent as a signal, and -1 sends nothing.
void WorshipTabPanel::rowChosen(int row) {
  if (fields_) {
    fields_->showResultRow(this, row);
  } else if (row >= 0 && row < model_->rows().size()) {
    emit textChosen(model_->rows().content(row));
  }
}

std::vector<qint64> WorshipTabPanel::selectedIds() const {
  std::vector<qint64> ids;
  for (const QModelIndex& index : view_->selectionModel()->selectedRows())
    if (index.row() < model_->rows().size()) ids.push_back(model_->rows().id(index.row()));
  // Sorted by id, which need not be the order of the rows on screen.
  std::sort(ids.begin(), ids.end());
  return ids;
}

// Does nothing on tabs without a range control; without a database the control gets an empty list
// of verse counts.
void WorshipTabPanel::fillRanges() {
  if (range_ == nullptr) return;
  range_->setVerseCounts(db_ ? db_->chapterVerseCounts(book_) : std::vector<int>{});
}

void WorshipTabPanel::fitColumns() {
  // The list's widths, widened where a translated title or an English book name needs more.
  const QFontMetrics header = view_->horizontalHeader()->fontMetrics();
  // The last column is left out because it stretches to fill the view. For the others the widest
  // need wins: a set width of 60 and a title 70 pixels wide give 82.
  for (int c = 0; c < model_->columnCount() - 1; ++c) {
    int width = WorshipResultModel::columnWidth(model_->rows().layout(), c);
    width = std::max(width, header.horizontalAdvance(model_->headerData(c, Qt::Horizontal).toString()) + 12);
    if (c == 0 && model_->englishBooks()) width = std::max(width, view_->fontMetrics().horizontalAdvance("2Thess") + 12);
    view_->setColumnWidth(c, width);
  }
}

void WorshipTabPanel::showEnglishBooks() {
  // Versions 8 to 12 switch the names to English and 0 to 7 back to Korean; the widths are fitted
  // afterwards because the English names may need more room.
  model_->setEnglishBooks(version_ && version_->currentIndex() >= kFirstEnglishVersion);
  fitColumns();
}

void WorshipTabPanel::setBibleVersion(int version) {
  if (db_ == nullptr || kind_ != kWorshipBible) return;
  // Brings the box in line when code picks the version. setCurrentIndex() does not emit activated,
  // so this cannot call back into the function.
  if (version_ && version_->currentIndex() != version) version_->setCurrentIndex(version);
  if (db_->OpenBibleVersion(version, book_) == DbStatus::BadArgument) return;
  showEnglishBooks();
  fillRanges();
  showRows();
}

void WorshipTabPanel::setBibleBook(const QString& book) {
  // A name that is no known abbreviation is ignored, so book_ keeps a valid book for the queries
  // that use it.
  if (kind_ != kWorshipBible || bibleBookIndex(book) < 0) return;
  book_ = book;
  showBookInBoxes();
  // book_ and the boxes are updated before this test, so a book chosen without a database is still
  // remembered.
  if (db_ == nullptr) return;
  db_->ReloadBibleBook(book_);
  fillRanges();
  showRows();
}

void WorshipTabPanel::showBookInBoxes() {
  const int index = bibleBookIndex(book_);
  if (index < 0 || oldBooks_ == nullptr) return;
  QComboBox* box = index < kOldTestamentBookCount ? oldBooks_ : newBooks_;
  // Turns the overall book number into a position in its own box; the first New Testament book
  // becomes item 0. The other testament's box keeps its earlier entry.
  const int item = index < kOldTestamentBookCount ? index : index - kOldTestamentBookCount;
  if (box->currentIndex() != item) box->setCurrentIndex(item);
  // Whatever was typed, each box shows the name of the book it holds.
  for (QComboBox* b : {oldBooks_, newBooks_}) b->setEditText(b->itemText(b->currentIndex()));
}

// Returns whether the name was understood. The book already shown is not loaded again, and the
// boxes are rewritten in each case, so unknown text is replaced by the names of real entries.
bool WorshipTabPanel::bookTyped(const QString& name) {
  const int book = bibleBookFromName(name.trimmed());
  if (book < 0) {
    showMessage(kMsgIllegalKeyword);
  } else if (book != bibleBookIndex(book_)) {
    setBibleBook(bibleBookAbbreviation(book));
  }
  showBookInBoxes();
  return book >= 0;
}

// On the Bible tab the current book is loaded again; on the others the filter is set anew from the
// collection box, with no category for a fixed collection.
void WorshipTabPanel::InitDb() {
  if (db_ == nullptr) return;
  if (kind_ == kWorshipBible) {
    db_->ReloadBibleBook(book_);
    fillRanges();
  } else {
    db_->FilterCategory(tab(), category());
  }
  showRows();
}

bool WorshipTabPanel::Search() {
  if (db_ == nullptr) return false;
  const QString keyword = search_->currentText().trimmed();
  if (keyword.isEmpty()) {
    showMessage(kMsgEnterKeyword);
    return false;
  }
  // Remembered before the search runs, so a keyword the database refuses is in the history too.
  search_->AddToHistory(keyword);
  DbStatus status;
  if (kind_ == kWorshipBible) {
    const bool inBook = currentBook_ && currentBook_->isChecked();
    status = db_->BibleKeywordSearch(keyword, inBook ? std::optional<QString>(book_) : std::nullopt);
  } else {
    // With no entry current the index is -1, which the clamp turns into field 0.
    const int f = std::clamp(field_->currentIndex(), 0, 2);
    status = db_->KeywordSearch(tab(), category(), static_cast<SearchField>(f), keyword);
  }
  if (status == DbStatus::IllegalKeyword) {
    showMessage(kMsgIllegalKeyword);
    return false;
  }
  // Other failures give no message and leave the rows on show untouched.
  if (status != DbStatus::Ok) return false;
  showRows();
  return true;
}

// Unlike Search(), this adds the text to the history once it has parsed. It sets book_ directly
// instead of calling setBibleBook(), which would load the whole book just before the range query.
// The new book stays chosen even if that query fails.
bool WorshipTabPanel::Goto() {
  if (db_ == nullptr || goto_ == nullptr) return false;
  const std::optional<GotoTarget> target = parseGoto(goto_->currentText());
  if (!target) {
    showMessage(kMsgIllegalKeyword);
    return false;
  }
  goto_->AddToHistory(goto_->currentText());
  if (target->book != bibleBookIndex(book_)) {
    book_ = bibleBookAbbreviation(target->book);
    showBookInBoxes();
    fillRanges();
  }
  // The chapter is passed as both first and last, which limits the query to that one chapter.
  if (db_->BibleRange(book_, target->chapter, target->chapter, target->verse, target->lastVerse) != DbStatus::Ok)
    return false;
  showRows();
  // A reference that yields no rows counts as a failure here, whereas SearchRange() returns true
  // for an empty result.
  return model_->rowCount() > 0;
}

bool WorshipTabPanel::SearchRange() {
  if (db_ == nullptr || range_ == nullptr) return false;
  const std::optional<WorshipBibleRange::Range> r = range_->range();
  if (!r) return false;
  if (db_->BibleRange(book_, r->firstChapter, r->lastChapter, r->firstVerse, r->lastVerse) != DbStatus::Ok)
    return false;
  showRows();
  return true;
}

// Builds a schedule item from a shown row, or returns null when there is no open table or the row
// is out of range. The columns follow the list's own order: book, chapter, verse and text for the
// Bible, number, title and text for the others.
std::unique_ptr<WorshipDef> WorshipTabPanel::itemOfRow(int row) const {
  const WorshipRecordset* rs = recordset();
  if (rs == nullptr || !rs->table() || row < 0 || row >= model_->rows().size()) return nullptr;
  const WorshipRows& rows = model_->rows();
  WorshipResultRow result;
  result.recordId = static_cast<int32_t>(rows.id(row));
  if (kind_ == kWorshipBible) {
    // An English version's item names its book in English, on the list and in the reference line
    // on air, as the result list shows it.
    const QString book = model_->englishBooks() ? englishBookName(rows.book(row)) : rows.book(row);
    result.columns = {book, QString::number(rows.chapter(row)), QString::number(rows.verse(row)), rows.content(row)};
  } else {
    result.columns = {QString::number(rows.page(row)), rows.title(row), rows.content(row)};
  }
  WorshipSource source;
  source.kind = kind_;
  // The table goes along by name, since the record id alone does not say which table it came from.
  source.table = worshipTableName(*rs->table());
  // A gospel item's label starts with what the collection box shows: a collection or a category.
  if (collection_) source.category = collection_->currentText();
  return makeResultItem(result, source, schedule_.newItemInSpeedSelection(), schedule_.newItemOutSpeedSelection());
}

int WorshipTabPanel::AddSelectedToSchedule() {
  std::vector<int> rows;
  for (const QModelIndex& index : view_->selectionModel()->selectedRows()) rows.push_back(index.row());
  // Qt does not promise selectedRows() in list order; sorted, rows picked as 5 and then 2 are
  // appended as 2 and then 5.
  std::sort(rows.begin(), rows.end());
  int added = 0;
  for (int row : rows) {
    std::unique_ptr<WorshipDef> item = itemOfRow(row);
    // A row that gives no item, or that the schedule does not accept, is passed over and not
    // counted.
    if (item && schedule_.append(std::move(item))) ++added;
  }
  // Sent once for the whole batch, and not at all when nothing was added.
  if (added > 0) emit scheduleChanged();
  return added;
}

}  // namespace orvella
