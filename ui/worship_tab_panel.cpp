#include "ui/worship_tab_panel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "platform/strings.h"
#include "ui/combo_history.h"
#include "ui/worship_strings.h"
#include "worship/bible_books.h"
#include "worship/result_model.h"
#include "worship/schedule_model.h"
#include "worship/worship_def.h"

namespace orvella {

namespace {
// The default English version: the one the program installs.
constexpr int kKjvVersion = 8;
constexpr int kDefaultSpeedSelection = 3;  // speed 4
}

WorshipTabPanel::WorshipTabPanel(int kind, WorshipDb* db, ScheduleModel& schedule, QWidget* parent)
    : QWidget(parent),
      kind_(kind),
      db_(db),
      schedule_(schedule),
      model_(std::make_unique<WorshipResultModel>(kind == kWorshipBible ? RowLayout::Bible : RowLayout::Text)) {
  auto* column = new QVBoxLayout(this);
  auto* searchRow = new QHBoxLayout;
  if (kind_ == kWorshipBible) {
    version_ = new QComboBox(this);
    for (int v = 0; v < kBibleVersionCount; ++v) {
      QString name = worshipTableName(*bibleVersionTable(v));
      version_->addItem(name.mid(1, name.size() - 2));
    }
    version_->setCurrentIndex(kKjvVersion);
    connect(version_, &QComboBox::activated, this, [this](int v) { setBibleVersion(v); });
    searchRow->addWidget(version_);
    goto_ = new CComboHistory(this);
    goto_->setMinimumWidth(120);
    goto_->setToolTip(loadString(kStrGotoTip));
    searchRow->addWidget(goto_, 1);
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
  for (int c = 0; c < model_->columnCount() - 1; ++c)
    view_->setColumnWidth(c, WorshipResultModel::columnWidth(model_->rows().layout(), c));
  connect(view_, &QTableView::doubleClicked, this, [this] { AddSelectedToSchedule(); });
  connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& i) {
    if (i.isValid() && i.row() < model_->rows().size()) emit textChosen(model_->rows().content(i.row()));
  });
  column->addWidget(view_, 1);

  add_ = new QPushButton(loadString(kStrAddToSchedule), this);
  connect(add_, &QPushButton::clicked, this, [this] { AddSelectedToSchedule(); });
  column->addWidget(add_, 0, Qt::AlignRight);
  showRows();
}

WorshipTabPanel::~WorshipTabPanel() = default;

void WorshipTabPanel::setDatabase(WorshipDb* db) {
  db_ = db;
  showRows();
}

WorshipRecordset* WorshipTabPanel::recordset() const {
  if (db_ == nullptr) return nullptr;
  return &db_->tabRecordset(tab(), false);
}

void WorshipTabPanel::showRows() {
  WorshipRecordset* rs = recordset();
  model_->setRows(rs ? rs->rows() : nullptr);
  if (model_->rowCount() > 0) view_->selectRow(0);
}

void WorshipTabPanel::setBibleVersion(int version) {
  if (db_ == nullptr || kind_ != kWorshipBible) return;
  if (version_ && version_->currentIndex() != version) version_->setCurrentIndex(version);
  const WorshipRecordset* rs = recordset();
  const QString book = rs && rs->rows() && !rs->rows()->empty() ? rs->rows()->book(0) : bibleBookAbbreviation(0);
  db_->OpenBibleVersion(version, book);
  showRows();
}

bool WorshipTabPanel::Search() {
  if (db_ == nullptr) return false;
  const QString keyword = search_->currentText().trimmed();
  // A blank search would be stored as an empty entry that ends the history when read back.
  if (keyword.isEmpty()) return false;
  search_->AddToHistory(keyword);
  const DbStatus status = kind_ == kWorshipBible
                              ? db_->BibleKeywordSearch(keyword, std::nullopt)
                              : db_->KeywordSearch(tab(), std::nullopt, SearchField::Content, keyword);
  if (status != DbStatus::Ok) return false;
  showRows();
  return true;
}

bool WorshipTabPanel::Goto() {
  if (db_ == nullptr || goto_ == nullptr) return false;
  const std::optional<GotoTarget> target = parseGoto(goto_->currentText());
  if (!target) return false;
  goto_->AddToHistory(goto_->currentText());
  const QString book = bibleBookAbbreviation(target->book);
  const std::vector<int> verses = db_->chapterVerseCounts(book);
  // The counts are indexed by chapter - 1.
  const int chapter = target->chapter;
  const int last = chapter >= 1 && chapter <= static_cast<int>(verses.size()) ? verses[static_cast<size_t>(chapter - 1)] : 0;
  if (last < target->verse) return false;
  if (db_->BibleRange(book, target->chapter, target->chapter, target->verse, last) != DbStatus::Ok) return false;
  showRows();
  return true;
}

std::unique_ptr<WorshipDef> WorshipTabPanel::itemOfRow(int row) const {
  const WorshipRecordset* rs = recordset();
  if (rs == nullptr || !rs->table() || row < 0 || row >= model_->rows().size()) return nullptr;
  const WorshipRows& rows = model_->rows();
  WorshipResultRow result;
  result.recordId = static_cast<int32_t>(rows.id(row));
  if (kind_ == kWorshipBible) {
    result.columns = {rows.book(row), QString::number(rows.chapter(row)), QString::number(rows.verse(row)),
                      rows.content(row)};
  } else {
    result.columns = {QString::number(rows.page(row)), rows.title(row), rows.content(row)};
  }
  WorshipSource source;
  source.kind = kind_;
  source.table = worshipTableName(*rs->table());
  return makeResultItem(result, source, schedule_.newItemInSpeedSelection(), schedule_.newItemOutSpeedSelection());
}

int WorshipTabPanel::AddSelectedToSchedule() {
  std::vector<int> rows;
  for (const QModelIndex& index : view_->selectionModel()->selectedRows()) rows.push_back(index.row());
  std::sort(rows.begin(), rows.end());
  int added = 0;
  for (int row : rows) {
    std::unique_ptr<WorshipDef> item = itemOfRow(row);
    if (item && schedule_.append(std::move(item))) ++added;
  }
  if (added > 0) emit scheduleChanged();
  return added;
}

}  // namespace orvella
