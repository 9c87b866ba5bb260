#pragma once

#include <QColor>
#include <QPlainTextEdit>
#include <QWidget>

namespace orvella {

class CLineNumberEdit;

// The margin of a CLineNumberEdit: the numbers of the visible lines; a click selects a line.
class CLineNumberStatic : public QWidget {
  Q_OBJECT
 public:
  explicit CLineNumberStatic(CLineNumberEdit* edit);

  int firstNumber() const { return first_; }
  int lastNumber() const { return last_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  friend class CLineNumberEdit;
  CLineNumberEdit* edit_;
  QColor text_;
  QColor background_;
  int topMargin_ = 0;
  int first_ = 0;
  int last_ = 0;
};

// A plain text edit with the line numbers in a margin on its left, three digits wide.
class CLineNumberEdit : public QPlainTextEdit {
  Q_OBJECT
 public:
  explicit CLineNumberEdit(QWidget* parent = nullptr);

  // 0: no limit. A limit stops the numbering at limit + offset.
  void SetLineNumberLimit(int limit);
  // Added to every line number shown.
  void SetLineNumberStart(int offset);
  // Selects the line at offset from the first visible one, as a click in the margin does.
  void SelectLine(int offsetFromTop);

  CLineNumberStatic* margin() const { return margin_; }
  int marginWidth() const;
  // Text of a number as the margin draws it. The format is fixed, never taken from text.
  static QString formatNumber(int number);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  friend class CLineNumberStatic;
  void relayout();
  void updateRange();
  void updateColours();
  int lineHeight() const;

  CLineNumberStatic* margin_;
  int limit_ = 0;
  int offset_ = 0;
};

}  // namespace orvella
