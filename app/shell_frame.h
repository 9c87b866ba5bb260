#pragma once

// The main frame as the windows and command targets it holds see it (the editor view, the child
// frame, the ribbon contents, the dialog commands). The frame implements it, so none of them
// includes the frame's header.

#include <cstdint>
#include <vector>

#include <QString>

class CChildFrame;
class FramePanes;
class FrameStatusBar;
class CPageManager;
class CProjectManager;
class IF_HDExtreme;
class QWidget;
struct stAttribute;
struct stEnvironment;

namespace orvella {
class CommandRouter;
class ProjectFrame;
}

// Play mode as the windows below the frame see it.
class PlayModeCalls {
 public:
  // The play engine, replaced whenever a project closes.
  virtual void CreatePlayEngine() = 0;
  // The automation dialog over the active view.
  virtual void PlaceAutomationDialog() = 0;
  // In play mode the view under the automation dialog keeps no keys: the dialog takes the focus.
  virtual void FocusAutomationDialog() = 0;
  // Whether the project is of the output's kind, told by the board's output height.
  virtual bool ProjectMatchesOutput(const CProjectManager& project) const = 0;

 protected:
  ~PlayModeCalls() = default;
};

class ShellFrame {
 public:
  // The editor view's.
  virtual int32_t toolMode() const = 0;
  virtual void setToolMode(int32_t mode) = 0;
  virtual orvella::CommandRouter& router() = 0;
  virtual FrameStatusBar& status() = 0;
  virtual FramePanes& panes() = 0;
  virtual bool isStartupFinished() const = 0;
  // Null when no board could be opened.
  virtual IF_HDExtreme* board() const = 0;
  // Play mode: the engine, the automation dialog over the active view, the play keys.
  virtual PlayModeCalls& playMode() = 0;

  // The child frame's.
  virtual stEnvironment& environmentBlock() = 0;
  // The window the project's dialogs open over.
  virtual QWidget* dialogParent() = 0;
  virtual orvella::ProjectFrame* projectFrame() = 0;

  // The ribbon's and the dialog commands'. Null without an active child or document.
  virtual CProjectManager* GetActiveProject() const = 0;
  virtual CPageManager* GetCurrentPage() const = 0;
  virtual CPageManager* GetCurrentIndexPage() const = 0;
  virtual const std::vector<CChildFrame*>& children() const = 0;
  virtual CChildFrame* activeChild() const = 0;
  virtual void activateChild(CChildFrame* child) = 0;
  virtual stAttribute& defaultAttributes() = 0;
  // A long command is running: auto-save waits.
  virtual void setLongCommand(bool running) = 0;
  virtual void startAutoSaveTimer() = 0;

 protected:
  ~ShellFrame() = default;
};
