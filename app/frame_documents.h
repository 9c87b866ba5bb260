#pragma once

// The main frame's open projects: one child frame per project in the project tabs, which one is
// active, and the commands on the active document (New and Open among them). The frame hears of
// each activation through the handler it hands in.

#include <functional>
#include <vector>

#include <QString>

#include "app/command_router.h"

class CChildFrame;
class CLumatixApp;
class CLumatixDoc;
class CLumatixView;
class CPageManager;
class CProjectManager;
class QMainWindow;
class ShellFrame;

namespace orvella {
class ProjectListener;
class ProjectTabs;
class StartupHooks;
}

class FrameDocuments : public orvella::CommandTarget {
 public:
  // `activated(false)` runs before the active project lets go, `activated(true)` after one came
  // up (or the last one closed).
  FrameDocuments(ShellFrame& shell, CLumatixApp& app, std::function<void(bool active)> activated);
  FrameDocuments(const FrameDocuments&) = delete;
  FrameDocuments& operator=(const FrameDocuments&) = delete;

  // The tabs become the window's central widget.
  void buildTabs(QMainWindow& window);
  // Hidden in play mode.
  void setTabRowVisible(bool visible);

  // Opens a project file in a new tab; false (and no tab) when it cannot be opened, or when the
  // operator chose not to open it (`declined`, if given, then says so). A project that is open
  // already is activated instead.
  bool OpenDocument(const QString& projectFile, bool* declined = nullptr);
  // Closes the active project; false when it stays open.
  bool CloseActiveDocument();
  // Closes every project, the last first; false when one stays open (a failed save kept).
  bool closeAll();
  const std::vector<CChildFrame*>& children() const { return children_; }
  orvella::ProjectTabs* tabs() const { return tabs_; }
  CChildFrame* activeChild() const;
  void activateChild(CChildFrame* child);

  // Null without an active child or document.
  CLumatixDoc* GetActiveDoc() const;
  CLumatixView* GetActiveView() const;
  CProjectManager* GetActiveProject() const;
  CPageManager* GetCurrentPage() const;
  CPageManager* GetCurrentIndexPage() const;
  CPageManager* GetPage(int n) const;

  // The windows that follow the bound project (panes, status bar, attribute commands, play mode);
  // borrowed. listenTo moves them to `project` (null: to none) without telling them.
  void setListeners(std::vector<orvella::ProjectListener*> listeners) { listeners_ = std::move(listeners); }
  void listenTo(CProjectManager* project);

  // Told when Save As gave the active project another name.
  void setTitleHandler(std::function<void()> handler) { titleChanged_ = std::move(handler); }

  // The start-up steps' documents, which New Project opens through too.
  void setStartupHooks(orvella::StartupHooks* hooks) { hooks_ = hooks; }

  Action action(int id) override;
  bool onUpdate(int id, orvella::CommandState* state) override;

 private:
  // What a document command acts on.
  struct DocumentTarget {
    CLumatixDoc* doc;
    CProjectManager* project;
    CPageManager* page;  // the current page; null in play mode
    CLumatixView* view;
  };
  void onChildSwitched(CChildFrame* from);
  void newProject();
  void openProject();

  ShellFrame& shell_;
  CLumatixApp& app_;
  std::function<void(bool)> activated_;
  std::function<void()> titleChanged_;
  orvella::StartupHooks* hooks_ = nullptr;
  orvella::ProjectTabs* tabs_ = nullptr;  // the window's central widget
  std::vector<CChildFrame*> children_;  // owned by the tabs' stack
  std::vector<orvella::ProjectListener*> listeners_;
  CProjectManager* listened_ = nullptr;  // the project the listeners follow
};
