/*
 * Edits a typing record through two pairs of radio buttons and a delay list. setRecord loads a
 * record into m_typing and the controls, and each choice the user makes then goes straight into
 * m_typing. A rejected dialog keeps its changes there too, so a caller should take record() only
 * after DoModal returns 1.
 */
#include "ui/typing_dialog.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

#include "resources/string_ids.h"
#include "ui/dialog_controls.h"

using orvella::loadString;
using orvella::withId;

namespace {

constexpr int kDelayEntries = 9;

QGroupBox* pairBox(QWidget* parent, int title, QButtonGroup* group, int firstId, int firstText,
                   int secondId, int secondText) {
  auto* box = new QGroupBox(loadString(title), parent);
  auto* first = withId(new QRadioButton(loadString(firstText), box), firstId);
  auto* second = withId(new QRadioButton(loadString(secondText), box), secondId);
  // The group ids 0 and 1 are the values the record stores; firstId and secondId play no part in
  // that.
  group->addButton(first, 0);
  group->addButton(second, 1);
  auto* row = new QHBoxLayout(box);
  row->addWidget(first);
  row->addWidget(second);
  return box;
}

}  // namespace

CDlgTyping::CDlgTyping(QWidget* parent) : QDialog(parent) {
  setWindowTitle(loadString(orvella::kStrTyping));
  mode_ = new QButtonGroup(this);
  unit_ = new QButtonGroup(this);
  delay_ = withId(new QComboBox(this), 1055);
  // The entries read 1 to 9 but the record holds the index, so "3" is stored as 2.
  for (int i = 1; i <= kDelayEntries; ++i) delay_->addItem(QString::number(i));

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(
      pairBox(this, orvella::kStrTypingPlay, mode_, 1086, orvella::kStrTypingManual, 1087, orvella::kStrTypingAutomatic));
  layout->addWidget(
      pairBox(this, orvella::kStrTypingUnit, unit_, 1051, orvella::kStrByCharacter, 1052, orvella::kStrByLine));
  auto* form = new QFormLayout;
  form->addRow(loadString(orvella::kStrDelay), delay_);
  layout->addLayout(form);
  QDialogButtonBox* buttons = orvella::okCancelButtons(this);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  // idClicked and activated report the user's actions only, so setRecord can set the controls
  // without writing back into m_typing.
  connect(mode_, &QButtonGroup::idClicked, this, [this](int id) { m_typing.mode = id; });
  connect(unit_, &QButtonGroup::idClicked, this, [this](int id) { m_typing.unit = id; });
  connect(delay_, &QComboBox::activated, this, [this](int index) { m_typing.delay = index; });
  setRecord(stTyping{});
}

int CDlgTyping::DoModal(const stTyping* record) {
  // Null keeps the record already held, earlier choices included.
  if (record) setRecord(*record);
  return exec() == QDialog::Accepted ? 1 : 2;
}

void CDlgTyping::setRecord(const stTyping& record) {
  m_typing = record;
  // A mode other than 1 shows as the first button, but m_typing keeps the loaded value until a
  // click.
  if (QAbstractButton* b = mode_->button(record.mode == 1 ? 1 : 0)) b->setChecked(true);
  if (QAbstractButton* b = unit_->button(record.unit == 1 ? 1 : 0)) b->setChecked(true);
  // An index from a file outside the list selects nothing; the record keeps it until changed.
  delay_->setCurrentIndex(record.delay >= 0 && record.delay < kDelayEntries ? record.delay : -1);
}
