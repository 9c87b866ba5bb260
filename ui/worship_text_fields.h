#pragma once

#include <optional>

#include <QString>
#include <QWidget>

#include "worship/db_schema.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace orvella {

class ScheduleModel;
class WorshipDb;
class WorshipPanelView;

// The text fields the worship tabs share: the number and the title, the text in the play page's
// editor, and Save, which writes them back to the record they came from, a result row of the
// current tab or a schedule item. A write that fails is reported and changes nothing on screen;
// one that succeeds refreshes the lists showing the table and the schedule items made from the
// record.
class WorshipTextFields : public QWidget {
  Q_OBJECT
 public:
  enum class Shows { Nothing, ResultRow, ScheduleItem };

  // The editor is the play page's and stays its own.
  WorshipTextFields(ScheduleModel& schedule, QPlainTextEdit* editor, QWidget* parent = nullptr);

  void setDatabase(WorshipDb* db) { db_ = db; }
  // The tab now shown; its current row is shown as if it had been clicked.
  void setCurrentPanel(WorshipPanelView* panel);
  WorshipPanelView* currentPanel() const { return current_; }

  // A row of a tab's result list (-1: a click beside the rows); ignored unless the tab is shown.
  void showResultRow(WorshipPanelView* panel, int row);
  void showScheduleItem(int row);
  void clear();
  Shows shows() const { return shows_; }

  // Writes the fields back; false when nothing was written (refused, failed or nothing shown).
  bool Save();

  // The fields as Insert and Save read them: the number and title trimmed, the text with its
  // lines joined by CR LF.
  QString numberText() const;
  QString titleText() const;
  QString contentText() const;

  QLineEdit* numberField() const { return number_; }
  QLineEdit* titleField() const { return title_; }
  QPlainTextEdit* editor() const { return editor_; }
  QPushButton* saveButton() const { return save_; }

 signals:
  // A record was written: the lists over its table show it again.
  void recordSaved(WorshipTable table, qint64 id);
  // Schedule items took new values (the list and the section displays show them again).
  void scheduleItemsChanged();

 private:
  void showText(int kind, const QString& number, const QString& title, const QString& content);

  ScheduleModel& schedule_;
  WorshipDb* db_ = nullptr;
  QPlainTextEdit* editor_;
  QLineEdit* number_ = nullptr;
  QLineEdit* title_ = nullptr;
  QPushButton* save_ = nullptr;
  WorshipPanelView* current_ = nullptr;
  // The record shown, taken when it was shown: the list or the schedule may change before Save.
  Shows shows_ = Shows::Nothing;
  std::optional<WorshipTable> table_;
  qint64 id_ = 0;
  std::optional<QString> oldContent_;  // a result row's values, to skip a Save that changes nothing
  int oldPage_ = 0;
  QString oldTitle_;
};

// The warning for an empty number, title or text: a fixed Korean text in every language, with its
// translation under it in an English or Chinese interface.
void showEmptyFieldWarning();
// A database write that failed, with the database's reason.
void showWriteFailure(const QString& error);

}  // namespace orvella
