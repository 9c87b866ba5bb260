#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <QWidget>

#include "ui/worship_panel_view.h"
#include "ui/worship_tab_model.h"
#include "worship/db_schema.h"
#include "worship/worship_db.h"

class QCheckBox;
class QComboBox;
class QPushButton;
class QTableView;
struct WorshipDef;

class QMenu;

namespace orvella {

class CComboHistory;
class ScheduleModel;
class WorshipBibleRange;
class WorshipTextFields;
class WorshipUserPages;

// One worship tab: a keyword search (with its history), the result list over the tab's
// recordset, and Add, which puts the selected rows into the schedule. The Bible tab has its
// version and book boxes, the goto box ("요 3:16", "John 3:16-18") and the range boxes; the others the search
// field box, and the hymn and gospel tabs their table box (on the gospel tab with the user
// categories, whose pages are edited there). Init DB drops the search.
class WorshipTabPanel : public QWidget, public WorshipPanelView {
  Q_OBJECT
 public:
  WorshipTabPanel(int kind, WorshipDb* db, ScheduleModel& schedule, QWidget* parent = nullptr);
  ~WorshipTabPanel() override;

  int kind() const override { return kind_; }
  CComboHistory* searchBox() const { return search_; }
  CComboHistory* gotoBox() const { return goto_; }
  QTableView* resultView() const { return view_; }
  WorshipTabModel* resultModel() const override { return model_.get(); }
  WorshipDb* database() const override { return db_; }

  // Runs the search box's text (history kept); false when nothing ran.
  bool Search();
  // The Bible's goto: shows the verse asked for, or the verses of the range given; false when the
  // text names no verse.
  bool Goto();
  // The Bible's range search over the range boxes.
  bool SearchRange();
  // Bible: the current book again; other tabs: the table or category without the search.
  void InitDb();
  // Shows the tab's recordset again (after a query made elsewhere), no row picked and the text
  // fields empty.
  void showRows();
  // Requeries the tab's recordset with its filter and sort as they stand and shows it, the row
  // with this ID selected (the first row when it is gone).
  void refresh(qint64 keepId) override;
  // Selects the first row and shows it in the text fields, as a click on it would.
  void showFirstRow() override;
  // Appends the selected result rows to the schedule; how many were added.
  int AddSelectedToSchedule();
  // The result list's right-click menu: Add to schedule, then the user pages' Insert and Delete
  // (enabled only on the gospel tab with a user category chosen). The caller owns it.
  QMenu* buildResultMenu(QWidget* parent);
  // The Bible version shown (index of the version box, 0 to 12).
  void setBibleVersion(int version);
  // The Bible book the queries read (its abbreviation); the book box shows it.
  void setBibleBook(const QString& book);
  const QString& bibleBook() const { return book_; }
  // A book name typed into a book box, in any language (bibleBookFromName) becomes the current
  // book; another text shows message 7123. The boxes show their books' names again either way.
  bool bookTyped(const QString& name);
  void setDatabase(WorshipDb* db);
  void setTextFields(WorshipTextFields* fields);

  // The table the result list shows; none while the recordset is closed.
  std::optional<WorshipTable> shownTable() const override;
  // The gospel tab's user category when one is chosen.
  std::optional<QString> category() const override;
  std::vector<qint64> selectedIds() const override;
  // The gospel tab's choice (0, 1: a collection; 2 on: a user category) took effect.
  void collectionChosen(int index) override;

  QComboBox* fieldBox() const { return field_; }
  QComboBox* collectionBox() const override { return collection_; }
  QComboBox* hymnalBox() const { return hymnal_; }
  QComboBox* oldTestamentBox() const { return oldBooks_; }
  QComboBox* newTestamentBox() const { return newBooks_; }
  QCheckBox* currentBookBox() const { return currentBook_; }
  WorshipBibleRange* rangeBoxes() const { return range_; }
  WorshipUserPages* userPages() const { return userPages_; }
  QPushButton* initDbButton() const { return initDb_; }

 signals:
  void scheduleChanged();
  void textChosen(const QString& text);

 private:
  WorshipTab tab() const { return static_cast<WorshipTab>(kind_); }
  WorshipRecordset* recordset() const;
  std::unique_ptr<WorshipDef> itemOfRow(int row) const;
  QWidget* buildBibleControls();
  QWidget* buildTableControls();
  void fillRanges();
  void showEnglishBooks();
  // The book boxes select the current book.
  void showBookInBoxes();
  void fitColumns();
  void rowChosen(int row);
  // No row selected or current; the text fields show nothing.
  void clearChoice();
  void fillCategories();
  bool eventFilter(QObject* watched, QEvent* event) override;

  int kind_;
  WorshipDb* db_;
  ScheduleModel& schedule_;
  std::unique_ptr<WorshipTabModel> model_;
  WorshipTextFields* fields_ = nullptr;
  QString book_;
  CComboHistory* search_ = nullptr;
  CComboHistory* goto_ = nullptr;
  QComboBox* version_ = nullptr;
  QComboBox* oldBooks_ = nullptr;
  QComboBox* newBooks_ = nullptr;
  QCheckBox* currentBook_ = nullptr;
  WorshipBibleRange* range_ = nullptr;
  QComboBox* field_ = nullptr;
  QComboBox* hymnal_ = nullptr;
  QComboBox* collection_ = nullptr;
  WorshipUserPages* userPages_ = nullptr;
  QTableView* view_ = nullptr;
  QPushButton* initDb_ = nullptr;
  QPushButton* add_ = nullptr;
};

}  // namespace orvella
