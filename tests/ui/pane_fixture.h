#pragma once

// A small project for the pane tests, built in memory (thumbnails without files), and a fake
// main frame that records what the panes ask of it and passes page commands to the project.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>

#include "platform/main_frame_mode.h"
#include "project/project_manager.h"
#include "tests/support/null_project_frame.h"
#include "ui/pane_host.h"

namespace orvella::test {

// What the project asks of its frame: only the mode matters to the panes.
using PaneProjectFrame = NullProjectFrame;

struct Command {
  int32_t id;
  int32_t index;
  bool operator==(const Command&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Command& c) {
  return out << c.id << "(" << c.index << ")";
}

class FakePaneHost : public PaneHost, public ProjectListener {
 public:
  explicit FakePaneHost(PaneProjectFrame& frame, CProjectManager& project) : frame_(frame), project_(project) {}

  int32_t mode() const override { return frame_.frameMode; }
  bool pageListFocus() const override { return focus; }
  void SetPageListFocus(bool value, bool) override { focus = value; }
  int runPageCommand(int32_t command, int32_t index) override {
    // 646 carries no page.
    commands.push_back({command, command == kCmdClearMultiSelection ? -1 : index});
    return project_.ExecuteCommand(CommandValue{index}, command);
  }
  void runCommand(int32_t command) override { menuCommands.push_back(command); }
  int32_t trackPopupMenu(QMenu& menu, const QPoint&) override {
    menus.emplace_back();
    for (QAction* action : menu.actions())
      if (!action->isSeparator()) menus.back().push_back(action->data().toInt());
    return chosen;
  }
  void ShowEffectTab(int32_t type) override { effectTabs.push_back(type); }
  void SelectLayerButton(int32_t) override {}
  void OnPlayMode() override {
    ++toggles;
    frame_.frameMode = frame_.frameMode == kModeEdit ? kModePlay : kModeEdit;
  }
  const QImage* transitionIcon(int32_t type) const override {
    iconsAsked.push_back(type);
    return &icon;
  }
  const uint32_t* playFrame() const override { return picture.empty() ? nullptr : picture.data(); }
  void ClearPlayFrame() override { std::fill(picture.begin(), picture.end(), 0u); }
  // What the project tells the panes' frame: pages added, removed or read again.
  void pagesChanged(int32_t, int32_t, PageChange what) override { pageReloads += what == PageChange::kAll; }

  bool focus = false;
  int32_t chosen = 0;  // the menu entry the operator picks
  std::vector<Command> commands;
  std::vector<int32_t> menuCommands;
  std::vector<std::vector<int32_t>> menus;
  std::vector<int32_t> effectTabs;
  mutable std::vector<int32_t> iconsAsked;
  QImage icon{32, 32, QImage::Format_RGB32};
  std::vector<uint32_t> picture;
  int toggles = 0;
  int pageReloads = 0;

 private:
  PaneProjectFrame& frame_;
  CProjectManager& project_;
};

// Mouse input as the window system delivers it (press and release; a double click adds its own
// event after a first click).
inline void sendMouse(QWidget& widget, QEvent::Type type, QPoint point, Qt::KeyboardModifiers modifiers) {
  const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent event(type, QPointF(point), QPointF(widget.mapToGlobal(point)), Qt::LeftButton, buttons, modifiers);
  QApplication::sendEvent(&widget, &event);
}
inline void click(QWidget& widget, QPoint point, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  sendMouse(widget, QEvent::MouseButtonPress, point, modifiers);
  sendMouse(widget, QEvent::MouseButtonRelease, point, modifiers);
}
inline void doubleClick(QWidget& widget, QPoint point) {
  click(widget, point);
  sendMouse(widget, QEvent::MouseButtonDblClick, point, Qt::NoModifier);
  sendMouse(widget, QEvent::MouseButtonRelease, point, Qt::NoModifier);
}

// Every pixel of a page's thumbnail in one colour (0xRRGGBB).
inline void fillThumbnail(CPageManager& page, uint32_t rgb) {
  auto* pixels = reinterpret_cast<uint32_t*>(page.thumbnailPixels());
  const size_t n = static_cast<size_t>(page.thumbnailWidth()) * page.thumbnailHeight();
  std::fill(pixels, pixels + n, rgb);
}

// An HD or SD project of `pages` pages in memory.
struct PaneProject {
  explicit PaneProject(int pages, QSize frameSize = kFrameHD) {
    project.setFrameSize(frameSize);
    project.SetDocView(nullptr, nullptr, &frame);
    project.BuildPageArray();
    while (project.pageCount() < pages) project.InsertPage(project.pageCount() - 1);
    project.ExecuteCommand(CommandValue{int32_t{0}}, kCmdSelectPage);
    host.commands.clear();
    project.addListener(&host);
  }
  ~PaneProject() { project.removeListener(&host); }
  // Gives page `index` a text of these lines.
  void setText(int index, const QString& text) {
    CPageManager* page = project.GetPage(index);
    page->AddTextFromString(text, nullptr);
    page->UpdatePageText();
  }

  PaneProjectFrame frame;
  CProjectManager project;
  FakePaneHost host{frame, project};
};

}  // namespace orvella::test
