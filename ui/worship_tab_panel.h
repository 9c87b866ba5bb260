#pragma once

#include <memory>

#include <QWidget>

#include "worship/db_schema.h"
#include "worship/worship_db.h"

class QComboBox;
class QPushButton;
class QTableView;
struct WorshipDef;

namespace orvella {

class CComboHistory;
class ScheduleModel;
class WorshipResultModel;

// One worship tab: a keyword search (with its history), the result list over the tab's
// recordset, and Add, which puts the selected rows into the schedule. The Bible tab has its
// version box and the goto box ("John 3:16") too.
class WorshipTabPanel : public QWidget {
  Q_OBJECT
 public:
  WorshipTabPanel(int kind, WorshipDb* db, ScheduleModel& schedule, QWidget* parent = nullptr);
  ~WorshipTabPanel() override;

  int kind() const { return kind_; }
  CComboHistory* searchBox() const { return search_; }
  CComboHistory* gotoBox() const { return goto_; }
  QTableView* resultView() const { return view_; }
  WorshipResultModel* resultModel() const { return model_.get(); }

  // Runs the search box's text (history kept); false when nothing ran.
  bool Search();
  // The Bible's goto: shows the verses from there to the end of the chapter, the first one
  // selected; false when the text names no verse.
  bool Goto();
  // Shows the tab's recordset again (after a query made elsewhere).
  void showRows();
  // Appends the selected result rows to the schedule; how many were added.
  int AddSelectedToSchedule();
  // The Bible version shown (index of the version box, 0 to 12).
  void setBibleVersion(int version);
  void setDatabase(WorshipDb* db);

 signals:
  void scheduleChanged();
  void textChosen(const QString& text);

 private:
  WorshipTab tab() const { return static_cast<WorshipTab>(kind_); }
  WorshipRecordset* recordset() const;
  std::unique_ptr<WorshipDef> itemOfRow(int row) const;

  int kind_;
  WorshipDb* db_;
  ScheduleModel& schedule_;
  std::unique_ptr<WorshipResultModel> model_;
  CComboHistory* search_ = nullptr;
  CComboHistory* goto_ = nullptr;
  QComboBox* version_ = nullptr;
  QTableView* view_ = nullptr;
  QPushButton* add_ = nullptr;
};

}  // namespace orvella
