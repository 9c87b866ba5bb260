#pragma once

// The modeless progress dialog of long operations: a title, a line of text and a bar whose bounds
// are 16-bit, as the callers were written for.

#include <QDialog>

class QLabel;
class QProgressBar;

class CDlgProgress : public QDialog {
 public:
  explicit CDlgProgress(QWidget* parent = nullptr);

  // Shows the dialog centred, without taking the input from other windows.
  void Create();
  void SetTitle(const QString& title);
  void SetText(const QString& text);
  // Bounds outside -32768..32767 are clamped to it.
  void SetRange(int low, int high);
  // Moves the bar and lets the dialog paint, leaving the operator's input queued.
  void SetPos(int pos);

  QProgressBar* bar() const { return bar_; }
  QLabel* text() const { return text_; }

 private:
  QProgressBar* bar_ = nullptr;
  QLabel* text_ = nullptr;
};
