/*
 * Adds and deletes user categories and their pages for the panel it is given. The panel supplies
 * the database, the chosen category and the selected ids, while the text of a new page comes from
 * the shared text fields. Deletions go to the database first; only the ids it reports as deleted
 * are then taken out of the schedule, and the panel is shown again last.
 */
#include "ui/worship_user_pages.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>

#include "platform/prompter.h"
#include "platform/strings.h"
#include "resources/string_ids.h"
#include "ui/worship_panel_view.h"
#include "ui/worship_tab_model.h"
#include "ui/worship_text_fields.h"
#include "worship/bible_books.h"
#include "worship/schedule_model.h"
#include "worship/worship_db.h"

namespace orvella {

WorshipUserPages::WorshipUserPages(WorshipPanelView& panel, ScheduleModel& schedule, QWidget* parent)
    : QWidget(parent), panel_(panel), schedule_(schedule) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  name_ = new QLineEdit(this);
  name_->setPlaceholderText(loadString(kStrNewCategoryTip));
  row->addWidget(name_, 1);
  auto button = [this, row](int id, auto slot) {
    auto* b = new QPushButton(loadString(id), this);
    connect(b, &QPushButton::clicked, this, slot);
    row->addWidget(b);
    return b;
  };
  addCat_ = button(kStrAddCategory, [this] { AddCategory(); });
  deleteCat_ = button(kStrDeleteCategory, [this] { DeleteCategory(); });
  insert_ = button(kStrInsertPage, [this] { Insert(); });
  insert_->setToolTip(loadString(kStrInsertPageTip));
  delete_ = button(kStrDeletePage, [this] { DeleteSelected(); });
  // Starts with no user category chosen, so only adding a category is possible.
  setUserCategory(false);
}

void WorshipUserPages::setUserCategory(bool chosen) {
  for (QPushButton* b : {deleteCat_, insert_, delete_}) b->setEnabled(chosen);
}

// Text and enabled state are copied from the buttons when the menu is built, so the buttons' state
// must be current by then.
void WorshipUserPages::addMenuEntries(QMenu& menu) {
  menu.addAction(insert_->text(), this, [this] { Insert(); })->setEnabled(insert_->isEnabled());
  menu.addAction(delete_->text(), this, [this] { DeleteSelected(); })->setEnabled(delete_->isEnabled());
}

// Nothing is written to the database here: the new name exists only in the box until Insert stores
// a page under it. The comparison runs over the whole box, so a name equal to one of the fixed
// collections is refused too.
bool WorshipUserPages::AddCategory() {
  const QString name = name_->text().trimmed();
  if (name.isEmpty()) {
    showMessage(kMsgReenterCategory);
    return false;
  }
  QComboBox* box = panel_.collectionBox();
  // Exact, case-sensitive: "Youth" and "youth" are two categories.
  for (int i = 0; i < box->count(); ++i) {
    if (box->itemText(i) == name) {
      showMessage(kMsgCategoryExists);
      return false;
    }
  }
  name_->clear();
  box->addItem(name);
  // The box's handler enables the buttons and shows the (empty) category.
  box->setCurrentIndex(box->count() - 1);
  return true;
}

// Ids that no schedule item uses leave the schedule alone, and scheduleChanged is not emitted.
void WorshipUserPages::removeScheduleItems(const std::vector<qint64>& ids) {
  const std::vector<int> rows = schedule_.rowsOfRecords(worshipTableName(WorshipTable::User), ids);
  if (rows.empty()) return;
  schedule_.remove(rows);
  emit scheduleChanged();
}

bool WorshipUserPages::DeleteCategory() {
  WorshipDb* db = panel_.database();
  const std::optional<QString> category = panel_.category();
  if (db == nullptr || !category) return false;
  if (showMessage(kMsgDeleteCategory, MessageKind::Question, Buttons::YesNo) != kReplyYes) return false;
  std::vector<qint64> deleted;
  if (db->DeleteCategory(*category, &deleted) != DbStatus::Ok) {
    showWriteFailure(db->lastError());
    return false;
  }
  removeScheduleItems(deleted);
  QComboBox* box = panel_.collectionBox();
  const int index = box->currentIndex();
  {
    // Removing the current entry makes the box pick another one and signal it, which would load a
    // category nobody chose. The signals stay blocked until entry 0 is set, and
    // collectionChosen(0) then runs once by hand.
    const QSignalBlocker quiet(box);
    box->removeItem(index);
    box->setCurrentIndex(0);
  }
  panel_.collectionChosen(0);
  return true;
}

// Always creates a new record, even when the fields show an existing page. Unlike Save, it stores
// the text trimmed and with double spaces collapsed.
bool WorshipUserPages::Insert() {
  WorshipDb* db = panel_.database();
  const std::optional<QString> category = panel_.category();
  if (db == nullptr || !category || fields_ == nullptr) return false;
  const QString title = fields_->titleText();
  const QString content = collapseDoubleSpaces(fields_->contentText()).trimmed();
  int page = 0;
  switch (checkPageFields(fields_->numberText(), title, content, &page)) {
    case PageFieldCheck::EmptyField: showEmptyFieldWarning(); return false;
    case PageFieldCheck::IllegalNumber: showMessage(kMsgIllegalKeyword); return false;
    case PageFieldCheck::Ok: break;
  }
  qint64 id = 0;
  if (db->InsertUserPage(page, title, content, *category, &id) != DbStatus::Ok) {
    showWriteFailure(db->lastError());
    return false;
  }
  // The new id makes the list select the page just inserted.
  panel_.refresh(id);
  return true;
}

// Deletes page by page, and pages already deleted stay deleted when a later one fails. With ids 4,
// 5 and 6, where 4 succeeds, 5 is not found and 6 fails, only 4 leaves the schedule, the error is
// shown and the result is true.
bool WorshipUserPages::DeleteSelected() {
  WorshipDb* db = panel_.database();
  if (db == nullptr || !panel_.category()) return false;
  const std::vector<qint64> ids = panel_.selectedIds();
  if (ids.empty()) return false;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  std::vector<qint64> deleted;
  QString error;
  for (qint64 id : ids) {
    const DbStatus status = db->DeleteUserPage(id);
    if (status == DbStatus::Ok) {
      deleted.push_back(id);
    } else if (status != DbStatus::NotFound) {
      error = db->lastError();
      // Leaves the loop instead of returning, so that the wait cursor is restored and the pages
      // deleted so far are still handled below.
      break;
    }
  }
  QApplication::restoreOverrideCursor();
  removeScheduleItems(deleted);
  // No page is to be kept, so the list falls back to its first row.
  if (!deleted.empty()) panel_.refresh(-1);
  if (!error.isEmpty()) showWriteFailure(error);
  return !deleted.empty();
}

}  // namespace orvella
