#pragma once

// The panels of a minimised ribbon, lent to a pop-up window over the view. The pop-up closes as
// pop-ups do, on Escape or on a press outside it; a press on the tab row is handed to the tab row
// instead of closing it, so the ribbon decides (another tab's panel, the same tab to close, a
// double click to restore the ribbon).

#include <functional>

#include <QPointer>
#include <QWidget>

namespace orvella {

class RibbonPopup : public QWidget {
 public:
  // `tabRow` receives the presses that land on it while the pop-up is open.
  RibbonPopup(QWidget* owner, QWidget* tabRow);

  // Takes `panels` in and shows them with the pop-up's top left at `topLeft` (global).
  void open(QWidget* panels, QPoint topLeft, int width);
  // Called once the pop-up is hidden, with the panels to take back.
  void setClosedHandler(std::function<void(QWidget* panels)> handler) { onClosed_ = std::move(handler); }
  QWidget* panels() const { return panels_; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  // True when the event landed on the tab row and went there.
  bool handToTabRow(QMouseEvent* event);

  QPointer<QWidget> tabRow_;
  QPointer<QWidget> panels_;
  std::function<void(QWidget*)> onClosed_;
};

}  // namespace orvella
