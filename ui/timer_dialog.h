#pragma once

// The timer/clock object's settings: mode, the format of each mode, start and end times and the
// 24-hour flag, with a preview of the text. The result stays in the dialog after OK.

#include <QDialog>
#include <QString>

#include "objects/timer_clock_object.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;

namespace orvella {
class VDateTimeEdit;
}

class CDlgPropTC : public QDialog {
 public:
  explicit CDlgPropTC(QWidget* parent = nullptr);
  // A null record starts from the defaults.
  int DoModal(const stTimerClock* record);
  void setRecord(const stTimerClock* record);
  const stTimerClock& record() const { return m_settings; }
  void accept() override;

  // The seconds of an "hh:mm:ss" text, read from characters 0-1, 3-4 and 6-7, each held to a
  // time of day as the time field holds them.
  static int32_t secondsOf(const QString& text);

 private:
  void fillFormats();
  void showTime(orvella::VDateTimeEdit* field, int32_t seconds);
  void refreshPreview();

  stTimerClock m_settings{};
  QButtonGroup* mode_;
  QComboBox* format_;
  orvella::VDateTimeEdit* start_;
  orvella::VDateTimeEdit* end_;
  QCheckBox* hour24_;
  QLabel* preview_;
  bool startEdited_ = false;
  bool endEdited_ = false;
};
