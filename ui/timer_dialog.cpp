/*
 * Edits a working copy of a timer/clock record. setRecord loads the copy and fills the controls;
 * after that a change of mode, format or 24-hour flag goes into the copy at once. The two times
 * stay in their fields, with a flag for each one edited, and accept converts them. The caller
 * reads the result through record() after DoModal.
 */
#include "ui/timer_dialog.h"

#include <algorithm>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "resources/string_ids.h"
#include "ui/date_time_edit.h"
#include "ui/dialog_controls.h"

using orvella::loadString;
using orvella::withId;

namespace {

// An entry's position in these lists is the format number kept in the record, so changing the
// order would change what existing records mean.
const char* const kTimerFormats[] = {"s", "ss", "m:ss", "mm:ss", "h:mm", "hh:mm", "h:mm:ss", "hh:mm:ss"};
const char* const kClockFormats[] = {"h:mm", "h:mm ap", "hh:mm ap", "h:mm:ss ap", "hh:mm:ss ap",
                                     "h:mm:ss", "MT.DY(WD)"};
constexpr int32_t kDefaultStart = 9;

// Text that is too short or not a number counts as 0, and a single digit padded with a space is
// accepted.
int twoDigits(const QString& text, int at) {
  bool ok = false;
  const int value = text.mid(at, 2).trimmed().toInt(&ok);
  return ok ? value : 0;
}

}  // namespace

// "01:02:03" gives 3600 + 120 + 3 = 3723. Each part is clamped by itself: "99:75:10" is taken as
// 23:59:10, which is 86350.
int32_t CDlgPropTC::secondsOf(const QString& text) {
  const int h = std::clamp(twoDigits(text, 0), 0, 23);
  const int m = std::clamp(twoDigits(text, 3), 0, 59);
  const int s = std::clamp(twoDigits(text, 6), 0, 59);
  return h * 3600 + m * 60 + s;
}

CDlgPropTC::CDlgPropTC(QWidget* parent) : QDialog(parent) {
  setWindowTitle(loadString(orvella::kStrTimerClock));
  mode_ = new QButtonGroup(this);
  auto* timer = withId(new QRadioButton(loadString(orvella::kStrTimer), this), 1060);
  auto* clock = withId(new QRadioButton(loadString(orvella::kStrClock), this), 1061);
  // The button ids are the mode values themselves: idClicked hands them straight to the record.
  mode_->addButton(timer, 0);
  mode_->addButton(clock, 1);
  format_ = withId(new QComboBox(this), 1063);
  start_ = withId(new orvella::VDateTimeEdit(this, QStringLiteral("hh:mm:ss")), 1066);
  end_ = withId(new orvella::VDateTimeEdit(this, QStringLiteral("hh:mm:ss")), 1068);
  hour24_ = withId(new QCheckBox(loadString(orvella::kStr24Hour), this), 1071);
  preview_ = withId(new QLabel(this), 1070);
  preview_->setFrameShape(QFrame::StyledPanel);
  preview_->setMinimumWidth(160);

  auto* modes = new QHBoxLayout;
  modes->addWidget(timer);
  modes->addWidget(clock);
  auto* form = new QFormLayout;
  form->addRow(modes);
  form->addRow(loadString(orvella::kStrFormat), format_);
  form->addRow(loadString(orvella::kStrStartTime), start_);
  form->addRow(loadString(orvella::kStrEndTime), end_);
  form->addRow(hour24_);
  form->addRow(loadString(orvella::kStrPreviewLabel), preview_);
  auto* help = new QVBoxLayout;
  for (int id = orvella::kStrTimerHelpFirst; id <= orvella::kStrTimerHelpLast; ++id)
    help->addWidget(new QLabel(loadString(id), this));
  help->addStretch();
  auto* columns = new QHBoxLayout;
  columns->addLayout(form);
  columns->addSpacing(16);
  columns->addLayout(help);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(columns);
  QDialogButtonBox* buttons = orvella::okCancelButtons(this);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  // idClicked comes only from a click, not from setChecked, so setRecord does not run this. Each
  // mode has its own format number, so switching back finds the earlier choice.
  connect(mode_, &QButtonGroup::idClicked, this, [this](int id) {
    m_settings.mode = id;
    fillFormats();
  });
  connect(format_, &QComboBox::activated, this, [this](int index) {
    (m_settings.mode == 0 ? m_settings.timerFormat : m_settings.clockFormat) = index;
    refreshPreview();
  });
  connect(hour24_, &QCheckBox::clicked, this, [this](bool on) {
    m_settings.hour24 = on ? 1 : 0;
    refreshPreview();
  });
  // The dialog sets the fields under a signal blocker, so a change is the operator's; the preview
  // shows the start time.
  connect(start_, &orvella::VDateTimeEdit::dateTimeChanged, this, [this] {
    startEdited_ = true;
    refreshPreview();
  });
  // The end time takes no part in the preview, so nothing is redrawn.
  connect(end_, &orvella::VDateTimeEdit::dateTimeChanged, this, [this] { endEdited_ = true; });
  // Comes last because it fills the controls created above.
  setRecord(nullptr);
}

// Returns 1 after OK and 2 for any other way of closing.
int CDlgPropTC::DoModal(const stTimerClock* record) {
  setRecord(record);
  return exec() == QDialog::Accepted ? 1 : 2;
}

void CDlgPropTC::setRecord(const stTimerClock* record) {
  if (record) {
    m_settings = *record;
  } else {
    m_settings = stTimerClock{};
    m_settings.startSeconds = kDefaultStart;
  }
  // Flags left from an earlier record would make accept overwrite the new record's times with what
  // the fields show.
  startEdited_ = endEdited_ = false;
  // Any mode other than 0 selects the clock, the same test as in fillFormats.
  if (QAbstractButton* b = mode_->button(m_settings.mode == 0 ? 0 : 1)) b->setChecked(true);
  hour24_->setChecked(m_settings.hour24 != 0);
  fillFormats();
}

void CDlgPropTC::fillFormats() {
  const QSignalBlocker block(format_);
  format_->clear();
  const bool timer = m_settings.mode == 0;
  if (timer) {
    for (const char* f : kTimerFormats) format_->addItem(QString::fromLatin1(f));
  } else {
    for (const char* f : kClockFormats) format_->addItem(QString::fromLatin1(f));
  }
  const int32_t index = timer ? m_settings.timerFormat : m_settings.clockFormat;
  // A number outside the list selects nothing, and the record keeps it until the operator picks a
  // format.
  format_->setCurrentIndex(index >= 0 && index < format_->count() ? index : -1);
  if (timer) {
    showTime(start_, m_settings.startSeconds);
    showTime(end_, m_settings.endSeconds);
  }
  start_->setEnabled(timer);
  end_->setEnabled(timer);
  refreshPreview();
}

void CDlgPropTC::showTime(orvella::VDateTimeEdit* field, int32_t seconds) {
  // The field holds a time of day: a longer time shows as the most it can hold, and the record
  // keeps its own value unless the operator types over it.
  const int32_t shown = std::clamp(seconds, 0, 86399);
  const QSignalBlocker block(field);
  // 3723 becomes 1 hour, 123 / 60 = 2 minutes and 3 seconds. The date is only there to complete
  // the value; the field shows the time alone.
  field->setDateTime(QDateTime(QDate::currentDate(), QTime(shown / 3600, shown % 3600 / 60, shown % 60)));
}

// Reads the start field rather than the record, since an edited time reaches the record only in
// accept. The parts are passed seconds first, then minutes, then hours.
void CDlgPropTC::refreshPreview() {
  const QString t = start_->text();
  preview_->setText(CLMXObjectTC::FormatText(m_settings, twoDigits(t, 6), twoDigits(t, 3),
                                             twoDigits(t, 0), QDate::currentDate(),
                                             orvella::uiLocale()));
}

void CDlgPropTC::accept() {
  // A time the field cannot hold (a day or more, from a file) stays as it was unless the
  // operator typed over it.
  if (startEdited_) m_settings.startSeconds = secondsOf(start_->text());
  // For example, an end of 90000 seconds shows as 23:59:59 but is still 90000 after OK if the
  // field was not touched.
  if (endEdited_) m_settings.endSeconds = secondsOf(end_->text());
  QDialog::accept();
}
