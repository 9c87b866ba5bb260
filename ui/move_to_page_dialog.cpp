/*
 * Asks for a page number and accepts it only if the page exists. Picking a row and typing both end
 * in choose, which keeps m_nIndex at a valid 0-based index or -1 and enables OK to match. The
 * numbers shown are one higher than the indexes.
 */
#include "ui/move_to_page_dialog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "resources/string_ids.h"
#include "ui/dialog_controls.h"

using orvella::loadString;
using orvella::withId;

CDlgJump::CDlgJump(int32_t currentIndex, int32_t pageCount, QWidget* parent)
    : QDialog(parent), m_nCount(pageCount), m_nIndex(currentIndex) {
  setWindowTitle(loadString(orvella::kStrMoveToPage));
  list_ = withId(new QComboBox(this), 1308);
  list_->setEditable(true);
  list_->setInsertPolicy(QComboBox::NoInsert);
  {
    const QSignalBlocker block(list_);
    for (int32_t i = 0; i < pageCount; ++i) list_->addItem(QString::number(i + 1));
    // A current page outside the list leaves no row selected and the entry empty.
    list_->setCurrentIndex(pageCount > 0 && currentIndex >= 0 && currentIndex < pageCount ? currentIndex : -1);
    if (list_->currentIndex() < 0) list_->setEditText(QString());
  }
  auto* hint = new QLabel(loadString(orvella::kStrPageRange).arg(pageCount), this);
  auto* form = new QFormLayout;
  form->addRow(loadString(orvella::kStrPageLabel), list_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(hint);
  QDialogButtonBox* buttons = orvella::okCancelButtons(this);
  ok_ = orvella::controlById<QPushButton>(buttons, 1);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  // activated and textEdited report what the operator does, not changes made from code.
  connect(list_, &QComboBox::activated, this, [this](int row) { choose(row); });
  connect(list_->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
    bool ok = false;
    const uint number = text.trimmed().toUInt(&ok);
    // With 12 pages "3" gives index 2, while "0", "13" and "abc" give -1. The range is checked
    // before the cast, so a huge number cannot turn into a negative index.
    choose(ok && number >= 1 && number <= static_cast<uint>(m_nCount) ? static_cast<int32_t>(number) - 1 : -1);
  });
  // Sets the first state of OK, so ok_ must be assigned by now.
  choose(list_->currentIndex() >= 0 ? m_nIndex : -1);
}

void CDlgJump::choose(int32_t index) {
  // Page 0, or one past the last, would move nowhere yet drop the page pane's selection.
  m_nIndex = index >= 0 && index < m_nCount ? index : -1;
  ok_->setEnabled(m_nIndex >= 0);
}

void CDlgJump::accept() {
  // accept can also be called without the OK button, so the index is checked here too.
  if (m_nIndex < 0) return;
  QDialog::accept();
}
