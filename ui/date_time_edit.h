#pragma once

#include <array>
#include <vector>

#include <QDateTime>
#include <QLineEdit>
#include <QString>

class QScrollBar;

namespace orvella {

// A date/time field typed over in place. The mask's letters are fields (Y year, M month, D day,
// h hour, m minute, s second; a run of one letter is one field as wide as the run), every other
// character is a fixed separator. Digits overwrite, Up/Down and the wheel step the field under
// the caret; a change that would not give a valid date/time is dropped, so nothing wraps.
class VDateTimeEdit : public QLineEdit {
  Q_OBJECT
 public:
  // Takes the current local time.
  explicit VDateTimeEdit(QWidget* parent = nullptr, const QString& mask = QStringLiteral("hh:mm:ss"));

  void setMask(const QString& mask);
  QString mask() const { return mask_; }

  // Values outside the fields' ranges are clamped; an invalid date/time is refused (false).
  bool setDateTime(const QDateTime& value);
  QDateTime dateTime() const;

  // Steps the field under the caret, as Up (+1) and Down (-1) do; false when nothing changed.
  bool stepField(int delta);

  QScrollBar* spinBar() const { return spin_; }

 signals:
  // After every change of the value, the text already showing it.
  void dateTimeChanged(const QDateTime& value);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;

 private:
  enum Part { kYear, kMonth, kDay, kHour, kMinute, kSecond, kPartCount };
  struct Field { Part part; int start; int width; };
  using Values = std::array<int, kPartCount>;

  static bool valid(const Values& v);
  QString format(const Values& v) const;
  bool parse(const QString& text, Values* out) const;
  const Field* fieldAt(int pos) const;
  bool isSeparator(int pos) const;
  void apply(const Values& v);
  void typeCharacter(QChar c);
  void onSpinAction(int action);

  QString mask_;
  std::vector<Field> fields_;
  Values values_{};
  QScrollBar* spin_ = nullptr;
};

}  // namespace orvella
