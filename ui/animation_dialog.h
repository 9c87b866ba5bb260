#pragma once

// The animation object's settings: the frame rate is shown, not edited; the repeat count is
// edited (0 to 9999). OK writes the whole record back into the caller's.

#include <QDialog>

#include "objects/animation_layer.h"

class QSpinBox;

class CDlgPropAni : public QDialog {
 public:
  explicit CDlgPropAni(QWidget* parent = nullptr);
  // Keeps the pointer; OK writes the record back through it.
  int DoModal(stAniSettings* record);
  void setRecord(stAniSettings* record);
  void accept() override;

 private:
  stAniSettings* record_ = nullptr;
  stAniSettings m_settings{};
  QSpinBox* fps_;
  QSpinBox* repeat_;
};
