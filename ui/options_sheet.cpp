/*
 * Puts the two option pages behind a navigator list in one dialog with OK and Cancel. Each page
 * receives the same environment block and edits a copy of its own, so neither sees the other's
 * changes. The buttons only end the dialog with its result; the block passed in is not written
 * here.
 */
#include "ui/options_sheet.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "resources/string_ids.h"
#include "ui/dialog_controls.h"
#include "ui/options_edit_page.h"
#include "ui/options_program_page.h"

using orvella::loadString;

COptionsSheet::COptionsSheet(const stEnvironment& env, QWidget* parent) : QDialog(parent) {
  setWindowTitle(loadString(orvella::kStrOptions));
  edit_ = orvella::withId(new CTabEnvEdit(env, this), 1583);
  program_ = orvella::withId(new CTabProgram(env, this), 204);
  list_ = new QListWidget(this);
  list_->setObjectName("optionsNavigator");
  list_->addItem(loadString(orvella::kStrEditOptions));
  list_->addItem(loadString(orvella::kStrProgramSettings));
  list_->setMaximumWidth(160);
  stack_ = new QStackedWidget(this);
  stack_->addWidget(edit_);
  stack_->addWidget(program_);
  connect(list_, &QListWidget::currentRowChanged, stack_, &QStackedWidget::setCurrentIndex);
  // Comes after the connection, so the stack follows this first choice; list items and stack pages
  // must be added in the same order.
  list_->setCurrentRow(0);

  auto* pages = new QHBoxLayout;
  pages->addWidget(list_);
  pages->addWidget(stack_, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(pages);
  QDialogButtonBox* buttons = orvella::okCancelButtons(this);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}
