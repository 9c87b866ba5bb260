#pragma once

// Moves the editor to a page chosen by number: picked from the list "1" to the page count or
// typed. Only a number of an existing page can be confirmed.

#include <QDialog>

class QComboBox;
class QPushButton;

class CDlgJump : public QDialog {
 public:
  CDlgJump(int32_t currentIndex, int32_t pageCount, QWidget* parent = nullptr);
  // The chosen page, 0-based; -1 when the entry names no page.
  int32_t chosenIndex() const { return m_nIndex; }
  void accept() override;

 private:
  void choose(int32_t index);

  int32_t m_nCount;
  int32_t m_nIndex;
  QComboBox* list_;
  QPushButton* ok_;
};
