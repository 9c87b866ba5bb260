/*
 * Edits a copy of the caller's settings and writes it back on OK. DoModal hands the record to
 * setRecord, which fills the boxes from the copy; accept then takes the repeat count from its box
 * and stores the copy through the kept pointer, so the caller's record must stay alive while the
 * dialog runs.
 */
#include "ui/animation_dialog.h"

#include <algorithm>

#include <QFormLayout>
#include <QSpinBox>
#include <QVBoxLayout>

#include "resources/string_ids.h"
#include "ui/dialog_controls.h"

using orvella::loadString;
using orvella::withId;

namespace {

constexpr int kMaxRepeat = 9999;
}

CDlgPropAni::CDlgPropAni(QWidget* parent) : QDialog(parent) {
  setWindowTitle(loadString(orvella::kStrAnimationProperties));
  fps_ = withId(new QSpinBox(this), 1073);
  fps_->setRange(1, 30);
  fps_->setEnabled(false);
  repeat_ = withId(new QSpinBox(this), 1075);
  repeat_->setRange(0, kMaxRepeat);
  auto* form = new QFormLayout;
  form->addRow(loadString(orvella::kStrFramesPerSecond), fps_);
  form->addRow(loadString(orvella::kStrRepeatCount), repeat_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  QDialogButtonBox* buttons = orvella::okCancelButtons(this);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

int CDlgPropAni::DoModal(stAniSettings* record) {
  setRecord(record);
  return exec() == QDialog::Accepted ? 1 : 2;
}

// With a null record the boxes show the settings already held in the copy, and OK writes nothing
// out.
void CDlgPropAni::setRecord(stAniSettings* record) {
  record_ = record;
  if (record) m_settings = *record;
  const int32_t fps = m_settings.framesPerSecond, repeat = m_settings.repeatCount;
  fps_->setValue(fps);
  // A stored count of 20000 shows as 9999, and OK then stores 9999 even if the box was not
  // touched.
  repeat_->setValue(std::clamp(repeat, 0, kMaxRepeat));
}

void CDlgPropAni::accept() {
  // The frame rate is not edited, so the record's own goes back even where the box could not
  // show it; the repeat count is held to 0..9999 by the box.
  m_settings.repeatCount = repeat_->value();
  if (record_) *record_ = m_settings;
  QDialog::accept();
}
