#pragma once

// The tabbed host of the project windows: a tab row over a stack of pages. Unlike an MDI area it
// can hide its tab row (play mode) and tells its owner of every switch with the page that is left
// and the page that is taken, so the old project is deactivated before the new one is activated.

#include <functional>

#include <QWidget>

class QStackedWidget;
class QTabBar;

namespace orvella {

class ProjectTabs : public QWidget {
 public:
  explicit ProjectTabs(QWidget* parent = nullptr);

  // Called after each change of the current page, with the page left (or null) and the page
  // taken (or null).
  void setSwitchHandler(std::function<void(QWidget* from, QWidget* to)> handler) {
    onSwitch_ = std::move(handler);
  }
  // Asked when a tab's close button is pressed; the handler closes the page itself.
  void setCloseHandler(std::function<void(QWidget* page)> handler) { onClose_ = std::move(handler); }

  void addPage(QWidget* page, const QString& title);
  // Takes the page out (not deleting it); the next page becomes current. Taking out the last
  // one reports a switch from none to none.
  void removePage(QWidget* page);
  void setCurrent(QWidget* page);
  QWidget* current() const;
  void setTitle(QWidget* page, const QString& title);
  void setTabRowVisible(bool visible);
  bool tabRowVisible() const;
  int count() const;
  QTabBar* tabBar() const { return bar_; }

 private:
  void switched();

  QTabBar* bar_;
  QStackedWidget* stack_;
  QWidget* last_ = nullptr;
  bool tabRowShown_ = true;
  std::function<void(QWidget*, QWidget*)> onSwitch_;
  std::function<void(QWidget*)> onClose_;
};

}  // namespace orvella
