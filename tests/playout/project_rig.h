#pragma once

// What a project needs around it to hold pages without the program's windows: the view at 100 %,
// the editor's attributes (new text in the pinned sans face, white), the main frame and the
// project's folders.

#include <QImage>
#include <QPainter>
#include <QString>

#include "project/project_manager.h"
#include "tests/support/fake_document.h"
#include "tests/support/fake_page_frame.h"
#include "tests/support/null_project_frame.h"

namespace orvella::test {

class StandInView : public PageView {
 public:
  StandInView();
  bool isLayoutDone() const override { return true; }
  RectI pageRect() const override { return {0, 0, 1920, 1080}; }
  QPainter* drawingSurface() override { return &painter_; }
  void SetPageLayout(int32_t, bool) override {}
  int32_t SetVertScroll(int32_t position, int32_t) override { return position; }
  int32_t SetHorzScroll(int32_t position, int32_t) override { return position; }
  void invalidate(const RectI&) override {}
  void invalidateAll() override {}

 private:
  QImage image_;
  QPainter painter_;
};

// An HD project of `pages` empty pages in `folder`.
struct ProjectStandIn {
  ProjectStandIn(const QString& folder, int pages, int32_t pointSize = 150);

  StandInView view;
  FakeFrame editor;
  NullProjectFrame frame;
  FakeDocument document;
  CProjectManager project;
};

}  // namespace orvella::test
