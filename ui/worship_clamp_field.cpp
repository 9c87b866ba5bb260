/*
 * Lets a number outside the spin box's range be typed and then replaces it with the nearer bound:
 * validate admits the text and clampTyped corrects it.
 */
#include "ui/worship_clamp_field.h"

#include <algorithm>

#include <QLineEdit>

namespace orvella {

ClampField::ClampField(int minimum, int maximum, QWidget* parent) : QSpinBox(parent) {
  setRange(minimum, maximum);
  // textEdited fires for typing only, so the setText in clampTyped does not call it again.
  connect(lineEdit(), &QLineEdit::textEdited, this, &ClampField::clampTyped);
}

QValidator::State ClampField::validate(QString& text, int& pos) const {
  (void)pos;
  if (text.isEmpty() || text == QLatin1String("-")) return QValidator::Intermediate;
  // Ten digits at most, so the value always fits before it is bounded.
  const int start = text.startsWith(u'-') ? 1 : 0;
  if (text.size() - start > 9) return QValidator::Invalid;
  // isDigit also accepts the digits of other scripts; the bound at '9' leaves the ASCII ones.
  for (int i = start; i < text.size(); ++i)
    if (!text[i].isDigit() || text[i].unicode() > '9') return QValidator::Invalid;
  return QValidator::Acceptable;
}

int ClampField::valueFromText(const QString& text) const {
  bool ok = false;
  const long long typed = text.toLongLong(&ok);
  return ok ? static_cast<int>(std::clamp<long long>(typed, minimum(), maximum())) : value();
}

void ClampField::clampTyped(const QString& text) {
  bool ok = false;
  const long long typed = text.toLongLong(&ok);
  if (!ok) return;
  const int bounded = static_cast<int>(std::clamp<long long>(typed, minimum(), maximum()));
  // A value in range keeps its text as typed; in 0 to 255, 300 becomes 255 and -5 becomes 0.
  if (bounded == typed) return;
  lineEdit()->setText(QString::number(bounded));
  setValue(bounded);
}

}  // namespace orvella
