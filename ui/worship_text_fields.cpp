/*
 * Fills the shared number, title and text fields from a result row or a schedule item and writes
 * them back to the same record. Showing something stores its table and id next to the fields, and
 * Save works from that stored identity instead of asking the list or the schedule again. Clearing
 * drops the table, which makes Save refuse. After a write the record is announced first, then the
 * schedule items made from it are updated.
 */
#include "ui/worship_text_fields.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "platform/prompter.h"
#include "platform/strings.h"
#include "resources/string_ids.h"
#include "ui/worship_panel_view.h"
#include "ui/worship_tab_model.h"
#include "worship/bible_books.h"
#include "worship/result_model.h"
#include "worship/schedule_model.h"
#include "worship/worship_db.h"
#include "worship/worship_def.h"

namespace orvella {

void showEmptyFieldWarning() {
  QString text = QStringLiteral(u"하나 이상의 필드가 입력되지 않았습니다.");
  if (uiLanguage() != kLanguageKorean) text += u'\n' + loadString(kStrEmptyFieldTranslation);
  showMessage(0, text, MessageKind::Warning, Buttons::Ok);
}

// The database's reason follows the general text after a blank line; with an empty reason the
// general text stands alone.
void showWriteFailure(const QString& error) {
  QString text = loadString(kStrWriteFailed);
  if (!error.isEmpty()) text += QStringLiteral("\n\n") + error;
  showMessage(kStrWriteFailed, text, MessageKind::Error, Buttons::Ok);
}

WorshipTextFields::WorshipTextFields(ScheduleModel& schedule, QPlainTextEdit* editor, QWidget* parent)
    : QWidget(parent), schedule_(schedule), editor_(editor) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(new QLabel(loadString(kStrNumberField), this));
  number_ = new QLineEdit(this);
  number_->setMaximumWidth(70);
  row->addWidget(number_);
  row->addWidget(new QLabel(loadString(kStrTitleField), this));
  title_ = new QLineEdit(this);
  // Off for a Bible verse and while nothing is shown outside a user category: say what turns
  // them on.
  for (QLineEdit* field : {number_, title_}) field->setToolTip(loadString(kStrPageFieldsTip));
  row->addWidget(title_, 1);
  save_ = new QPushButton(loadString(kStrSaveRecord), this);
  row->addWidget(save_);
  connect(save_, &QPushButton::clicked, this, [this] { Save(); });
  // No panel is set yet, so this leaves both fields disabled and Save with nothing to write.
  clear();
}

// The panel is stored before its first row is asked for, because showResultRow ignores every panel
// except the current one.
void WorshipTextFields::setCurrentPanel(WorshipPanelView* panel) {
  current_ = panel;
  if (panel) {
    panel->showFirstRow();
  } else {
    clear();
  }
}

// The id and the old page and title keep stale values here. That does no harm: Save stops on the
// missing table, and it compares the old page and title only when oldContent_ is set.
void WorshipTextFields::clear() {
  shows_ = Shows::Nothing;
  table_.reset();
  oldContent_.reset();
  number_->clear();
  title_->clear();
  // A chosen user category takes new pages: their number and title are typed here.
  const bool typing = current_ && current_->category().has_value();
  number_->setEnabled(typing);
  title_->setEnabled(typing);
  if (editor_) editor_->clear();
}

void WorshipTextFields::showText(int kind, const QString& number, const QString& title,
                                 const QString& content) {
  const bool bible = kind == kWorshipBible;
  number_->setText(bible ? QString() : number);
  title_->setText(bible ? QString() : title);
  number_->setEnabled(!bible);
  title_->setEnabled(!bible);
  if (editor_) editor_->setPlainText(content);
}

// Keeps the row's values exactly as stored, while the editor gets plain line feeds. A page stored
// as "a\r\nb" is shown as "a\nb", and contentText turns it back into "a\r\nb", so an untouched
// page compares equal in Save.
void WorshipTextFields::showResultRow(WorshipPanelView* panel, int row) {
  if (panel == nullptr || panel != current_) return;
  const WorshipRows& rows = panel->resultModel()->rows();
  const std::optional<WorshipTable> table = panel->shownTable();
  if (row < 0 || row >= rows.size() || !table) {
    clear();
    return;
  }
  shows_ = Shows::ResultRow;
  table_ = table;
  id_ = rows.id(row);
  oldContent_ = rows.content(row);
  oldPage_ = rows.page(row);
  oldTitle_ = rows.title(row);
  if (isBibleTable(*table)) {
    showText(kWorshipBible, {}, {}, rows.content(row));
  } else {
    showText(panel->kind(), QString::number(rows.page(row)), rows.title(row),
             QString(rows.content(row)).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  }
}

void WorshipTextFields::showScheduleItem(int row) {
  if (row < 0 || static_cast<size_t>(row) >= schedule_.size()) {
    clear();
    return;
  }
  const WorshipDef& item = schedule_.item(static_cast<size_t>(row));
  // The table name may come from a schedule file: only the known tables are ever written.
  const std::optional<WorshipTable> table = worshipTableFromName(item.table);
  // With an unknown table name the item's text is still shown, but the state is Nothing and Save
  // refuses it.
  shows_ = table ? Shows::ScheduleItem : Shows::Nothing;
  table_ = table;
  id_ = item.recordId;
  // Without an old content Save has nothing to compare with, so saving a schedule item writes even
  // when the text is unchanged.
  oldContent_.reset();
  if (item.kind == kWorshipBible) {
    showText(kWorshipBible, {}, {}, item.content);
  } else {
    // Items keep their line breaks as two spaces, or as CR LF when made from a result row.
    QString text = item.content;
    // Both forms of line break end up as line feeds: "a\r\nb  c" becomes three lines. Two spaces
    // typed inside a line are split in the same way.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QStringLiteral("  "), QStringLiteral("\n"));
    showText(item.kind, QString::number(item.number), item.title, text);
  }
}

QString WorshipTextFields::numberText() const { return number_->text().trimmed(); }
QString WorshipTextFields::titleText() const { return title_->text().trimmed(); }

QString WorshipTextFields::contentText() const {
  if (!editor_) return {};
  return editor_->toPlainText().replace(u'\n', QStringLiteral("\r\n"));
}

// Normalizes and checks the fields, skips an unchanged result row, writes, then tells the lists
// and the schedule. The table and id are copied at the start because code reacting to recordSaved
// may show another row and replace the members.
bool WorshipTextFields::Save() {
  if (db_ == nullptr || shows_ == Shows::Nothing || !table_) return false;
  const WorshipTable table = *table_;
  const qint64 id = id_;
  const bool bible = isBibleTable(table);
  int page = 0;
  QString title;
  QString content;
  DbStatus status = DbStatus::Ok;
  if (bible) {
    // A verse is one line.
    content = collapseDoubleSpaces(contentText().replace(QStringLiteral("\r\n"), QStringLiteral(" "))).trimmed();
    if (content.isEmpty()) {
      showEmptyFieldWarning();
      return false;
    }
    // The stored verse is compared with the normalized text, so one stored with spaces at its ends
    // counts as changed even if nobody edited it.
    if (oldContent_ && *oldContent_ == content) return false;
    status = db_->SaveVerse(table, id, content);
  } else {
    title = titleText();
    content = contentText();
    // The text is trimmed only for the check, so one made of blanks counts as empty; what gets
    // written keeps its outer spaces and line breaks.
    switch (checkPageFields(numberText(), title, content.trimmed(), &page)) {
      case PageFieldCheck::EmptyField: showEmptyFieldWarning(); return false;
      case PageFieldCheck::IllegalNumber: showMessage(kMsgIllegalKeyword); return false;
      case PageFieldCheck::Ok: break;
    }
    if (oldContent_ && *oldContent_ == content && oldPage_ == page && oldTitle_ == title) return false;
    status = db_->SaveText(table, id, page, title, content);
  }
  if (status != DbStatus::Ok) {
    showWriteFailure(db_->lastError());
    return false;
  }
  // Read before the signal, since a list that refreshes in response may switch the fields to a
  // result row.
  const Shows shown = shows_;
  const QString tableName = worshipTableName(table);
  emit recordSaved(table, id);
  // For a verse the page is 0 and the title empty here, as the Bible branch sets neither.
  if (schedule_.updateFromRecord(tableName, id, page, title, content) > 0) emit scheduleItemsChanged();
  // A Save on a schedule item goes on showing the item, with its new values.
  if (shown == Shows::ScheduleItem) {
    const std::vector<qint64> ids = {id};
    const std::vector<int> rows = schedule_.rowsOfRecords(tableName, ids);
    // If several items come from this record, the first row returned is shown, whichever of them
    // was shown before.
    if (!rows.empty()) showScheduleItem(rows.front());
  }
  return true;
}

}  // namespace orvella
