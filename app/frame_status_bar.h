#pragma once

// The main frame's status bar: the size, zoom, page, saved-message and format panes, the output
// notice and the lock-key panes. The zoom pane's value is the editor zoom pages are drawn at.

#include <array>

#include <QString>

#include "project/project_listener.h"

class CProjectManager;
class IF_HDExtreme;
class QLabel;
class QMainWindow;

class FrameStatusBar : public orvella::ProjectListener {
 public:
  // Builds the panes into the window's status bar; the board may be null and is borrowed.
  FrameStatusBar(QMainWindow& window, IF_HDExtreme* board);

  // The view shows the page `shownWidth` wide; the zoom follows from the page's own width.
  void SetZoomIndicator(int shownWidth, int shownHeight, int pageWidth, int pageHeight);
  float zoom() const { return zoom_; }
  // Page n of count (n counts from 1).
  void SetPageIndicator(int page, int count);
  // The board's mode name, or without a board the project's format; empty without a project.
  void SetFormatIndicator(const CProjectManager* project);
  void ShowSavedMessage(const QString& title);
  // No project is active: the size and page panes are empty.
  void clearProjectPanes();
  // The output notice (software output, no device); empty without a board.
  QString outputNotice() const;
  void showOutputNotice();

  // ProjectListener: the page indicator follows the bound project (its one writer).
  void currentPageChanged(int32_t index, int32_t count, orvella::CurrentChange how, bool rowToTop) override;
  void projectBound(CProjectManager& project) override;

  // The text of a pane: 0 size, 1 zoom, 2 page, 3 saved message, 6 format, 7 to 9 Caps Lock,
  // Num Lock and Scroll Lock.
  QString text(int pane) const;

 private:
  void buildLockKeyPanes(QMainWindow& window);

  IF_HDExtreme* board_;
  float zoom_ = 100.0f;
  QLabel* sizePane_ = nullptr;
  QLabel* zoomPane_ = nullptr;
  QLabel* pagePane_ = nullptr;
  QLabel* messagePane_ = nullptr;
  QLabel* formatPane_ = nullptr;
  QLabel* noticePane_ = nullptr;
  std::array<QLabel*, 3> lockPanes_{};  // Caps Lock, Num Lock, Scroll Lock
};
