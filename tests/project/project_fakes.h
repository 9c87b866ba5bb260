#pragma once

// Stand-ins for what a project talks to (the main frame, a window that listens, the play engine,
// the document's folders) and a small project of tagged pages built on them.

#include <utility>
#include <vector>

#include <QDir>
#include <QString>

#include "project/project_manager.h"
#include "tests/project/page_fakes.h"
#include "tests/support/fake_document.h"
#include "tests/support/temp_home.h"

namespace orvella::test {

class FakeEngine : public PlayEngineState {
 public:
  bool isRunning() const override { return running; }
  bool isEffectRunning() const override { return effect; }
  bool isAnimationHoldRunning() const override { return animationHold; }
  bool isBlinkHoldRunning() const override { return blinkHold; }

  bool running = false;
  bool effect = false;
  bool animationHold = false;
  bool blinkHold = false;
};

class FakeProjectFrame : public ProjectFrame {
 public:
  int32_t mode() const override { return frameMode; }
  PageFrame* pageFrame() override { return &editor; }
  bool isStartupFinished() const override { return true; }

  int32_t frameMode = kModeEdit;
  FakeEngine engine;
  FakeFrame editor;
};

// Counts what a project told the windows that follow it.
class FakeProjectListener : public ProjectListener {
 public:
  void pagesChanged(int32_t first, int32_t last, PageChange what) override {
    ++(what == PageChange::kAll ? pageReloads : what == PageChange::kSelection ? selectionMarks : pageRepaints);
    pageRange = {first, last};
  }
  void currentPageChanged(int32_t index, int32_t count, CurrentChange how, bool rowToTop) override {
    indicator = {index + 1, count};
    if (how == CurrentChange::kSelected) ++pageSelections;
    if (how == CurrentChange::kCued) cued.push_back(index);
    lastRowToTop = rowToTop;
  }
  void playPageChanged(int32_t /*index*/) override { ++playPageMoves; }
  void attributesChanged(AttributeBlock /*block*/) override { ++attributeChanges; }
  void projectBound(CProjectManager& /*project*/) override { ++binds; }
  void projectUnbound() override { ++unbinds; }

  std::pair<int32_t, int32_t> indicator{0, 0};
  std::pair<int32_t, int32_t> pageRange{0, 0};  // of the last pagesChanged
  bool lastRowToTop = false;
  std::vector<int32_t> cued;
  int pageSelections = 0;
  int pageReloads = 0;
  int pageRepaints = 0;
  int selectionMarks = 0;
  int playPageMoves = 0;
  int attributeChanges = 0;
  int binds = 0;
  int unbinds = 0;
};

// A project of `pages` pages whose hold seconds are their original indexes, so a page can be told
// by its tag wherever it moves. The history starts from a base record of these pages.
class ProjectRig {
 public:
  explicit ProjectRig(int pages) : document(home.path("project")) {
    project.SetDocView(&document, &view, &frame);
    project.addListener(&listener);
    project.BuildPageArray();
    while (project.pageCount() < pages) project.InsertPage(project.pageCount() - 1);
    for (int i = 0; i < project.pageCount(); ++i) setTag(*project.GetPage(i), i);
    project.ExecuteCommand(int32_t{0}, kCmdSelectPageRefresh);
    project.ClearUndo();
    project.SetModified(false);
  }

  static int32_t tag(const CPageManager& page) { return page.effect().holdSeconds; }
  static void setTag(CPageManager& page, int32_t value) {
    stPageEffect effect = page.effect();
    effect.holdSeconds = value;
    page.setEffect(effect);
  }
  // The tags in page order.
  std::vector<int32_t> tags() const {
    std::vector<int32_t> out;
    for (const auto& page : project.pages()) out.push_back(tag(*page));
    return out;
  }
  // Changes a page's tag as an edit does: the change, then its undo record.
  void edit(int32_t index, int32_t value) {
    CPageManager* page = project.GetPage(index);
    setTag(*page, value);
    page->SetModified(true);
    page->PushUndo(kUndoPageChanged);
  }

  TempHome home;
  FakeDocument document;
  FakeView view;
  FakeProjectFrame frame;
  FakeProjectListener listener;
  CProjectManager project;
};

}  // namespace orvella::test
