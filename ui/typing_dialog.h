#pragma once

// The typing settings of an object: manual or automatic, by character or by line, and the delay
// entry. The result stays in the dialog for the caller to read after OK.

#include <QDialog>

#include "records/page_effect.h"

class QButtonGroup;
class QComboBox;

class CDlgTyping : public QDialog {
 public:
  explicit CDlgTyping(QWidget* parent = nullptr);
  int DoModal(const stTyping* record);
  void setRecord(const stTyping& record);
  const stTyping& record() const { return m_typing; }

 private:
  stTyping m_typing;
  QButtonGroup* mode_;
  QButtonGroup* unit_;
  QComboBox* delay_;
};
