#pragma once

// The blink settings of an object: shown and hidden, or changing to a colour, at a speed 1 to 10.
// The result stays in the dialog for the caller to read after OK.

#include <functional>

#include <QColor>
#include <QDialog>

#include "records/page_effect.h"

class QButtonGroup;
class QComboBox;
class ColorPickerButton;

class CDlgBlink : public QDialog {
 public:
  // The colour dialog "..." opens: takes the old colour, sets the new one; false on Cancel.
  using ColorChooser = std::function<bool(QColor old, QColor* chosen)>;

  explicit CDlgBlink(QWidget* parent = nullptr);
  // Copies the record into the dialog and runs it; the framework's result (1 OK, 2 Cancel).
  int DoModal(const stBlink* record);
  // The copy, and the controls set from it (DoModal's first step).
  void setRecord(const stBlink& record);
  const stBlink& record() const { return m_blink; }
  void setColorChooser(ColorChooser chooser) { chooser_ = std::move(chooser); }

 private:
  void takeColor(QColor color);
  void openColorDialog();

  stBlink m_blink;
  ColorChooser chooser_;
  QButtonGroup* mode_;
  QComboBox* speed_;
  ColorPickerButton* picker_;
};
