#include "ui/typing_dialog.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

#include "ui/dialog_controls.h"

using orvella::loadString;
using orvella::withId;

namespace {

constexpr int kStrTyping = 18020;
constexpr int kStrDelay = 18025;

constexpr int kDelayEntries = 9;

QGroupBox* pairBox(QWidget* parent, int title, QButtonGroup* group, int firstId, int firstText,
                   int secondId, int secondText) {
  auto* box = new QGroupBox(loadString(title), parent);
  auto* first = withId(new QRadioButton(loadString(firstText), box), firstId);
  auto* second = withId(new QRadioButton(loadString(secondText), box), secondId);
  group->addButton(first, 0);
  group->addButton(second, 1);
  auto* row = new QHBoxLayout(box);
  row->addWidget(first);
  row->addWidget(second);
  return box;
}

}  // namespace

CDlgTyping::CDlgTyping(QWidget* parent) : QDialog(parent) {
  setWindowTitle(loadString(kStrTyping));
  mode_ = new QButtonGroup(this);
  unit_ = new QButtonGroup(this);
  delay_ = withId(new QComboBox(this), 1055);
  for (int i = 1; i <= kDelayEntries; ++i) delay_->addItem(QString::number(i));

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pairBox(this, 18026, mode_, 1086, 18021, 1087, 18022));
  layout->addWidget(pairBox(this, 18027, unit_, 1051, 18023, 1052, 18024));
  auto* form = new QFormLayout;
  form->addRow(loadString(kStrDelay), delay_);
  layout->addLayout(form);
  QDialogButtonBox* buttons = orvella::okCancelButtons(this);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  connect(mode_, &QButtonGroup::idClicked, this, [this](int id) { m_typing.mode = id; });
  connect(unit_, &QButtonGroup::idClicked, this, [this](int id) { m_typing.unit = id; });
  connect(delay_, &QComboBox::activated, this, [this](int index) { m_typing.delay = index; });
  setRecord(stTyping{});
}

int CDlgTyping::DoModal(const stTyping* record) {
  if (record) setRecord(*record);
  return exec() == QDialog::Accepted ? 1 : 2;
}

void CDlgTyping::setRecord(const stTyping& record) {
  m_typing = record;
  if (QAbstractButton* b = mode_->button(record.mode == 1 ? 1 : 0)) b->setChecked(true);
  if (QAbstractButton* b = unit_->button(record.unit == 1 ? 1 : 0)) b->setChecked(true);
  // An index from a file outside the list selects nothing; the record keeps it until changed.
  delay_->setCurrentIndex(record.delay >= 0 && record.delay < kDelayEntries ? record.delay : -1);
}
