#pragma once

#include <QLineEdit>
#include <QSpinBox>

namespace orvella {

// A number field with a spinner whose typed value may leave the range: it is then brought to the
// nearer bound and the field rewritten to show it, as the worship style fields do. Only digits
// and a leading minus can be typed. valueChanged reports the bounded value; programmatic
// refreshes block it.
class ClampField : public QSpinBox {
  Q_OBJECT
 public:
  ClampField(int minimum, int maximum, QWidget* parent = nullptr);
  QLineEdit* editor() const { return lineEdit(); }

 protected:
  QValidator::State validate(QString& text, int& pos) const override;
  int valueFromText(const QString& text) const override;

 private:
  void clampTyped(const QString& text);
};

}  // namespace orvella
