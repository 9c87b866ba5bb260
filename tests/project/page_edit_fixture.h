#pragma once

// A page of a project shown in a view at 50 % (page area 960 x 540 at (100, 50) in the view),
// with helpers to place stand-in objects and to feed the page mouse events.

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include <QDir>
#include <QPoint>

#include "objects/drag_tracker.h"
#include "project/page_manager.h"
#include "tests/project/page_fakes.h"
#include "tests/support/record_object.h"
#include "tests/support/temp_home.h"

namespace orvella::test {

// Display coordinates of the unscrolled page into the view.
inline QPoint inView(int32_t x, int32_t y) { return {x + 100, y + 50}; }

class EditFixture : public ::testing::Test {
 protected:
  EditFixture() : project(home.path("project")) {
    QDir().mkpath(project.dataFolder());
    QDir().mkpath(project.objectFolder());
    project.mainFrame.mode = kToolSelect;
    page = std::make_unique<CPageManager>(&project, &view);
    page->PrepareObjects(false);
  }

  // A stand-in at a display rectangle, handles computed.
  FakeObject* addAt(int32_t type, const RectI& rect, ObjectLogPtr log = nullptr) {
    auto* object =
        static_cast<FakeObject*>(page->AddObject(std::make_unique<FakeObject>(page.get(), type, log)));
    object->place(rect);
    return object;
  }

  // An object that copies itself through its buffer record.
  RecordObject* addRecordAt(int32_t type, const RectI& rect) {
    auto* object =
        static_cast<RecordObject*>(page->AddObject(std::make_unique<RecordObject>(type, page.get())));
    object->ApplyCommand(rect, kCmdSetDisplayRect);
    return object;
  }

  static std::unique_ptr<CLMXObject> makeRecordObject(int32_t type, ObjectPage* on) {
    return std::make_unique<RecordObject>(type, on);
  }

  void select(std::initializer_list<CLMXObject*> objects) {
    page->EmptySelection();
    for (CLMXObject* object : objects) page->AddToSelection(object);
  }

  std::vector<const CLMXObject*> order() const {
    std::vector<const CLMXObject*> out;
    for (const auto& object : page->objects()) out.push_back(object.get());
    return out;
  }
  std::vector<const CLMXObject*> selected() const {
    return {page->selection().begin(), page->selection().end()};
  }

  static PointerEvent down(QPoint at, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    return {at, Qt::LeftButton, mods};
  }
  static PointerEvent up(QPoint at, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    return {at, Qt::NoButton, mods};
  }
  // Press, one move on the way, release: one whole drag.
  void drag(QPoint from, QPoint to, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    page->OnLButtonDown(down(from, mods));
    page->OnMouseMove(down((from + to) / 2, mods));
    page->OnMouseMove(down(to, mods));
    page->OnLButtonUp(up(to, mods));
  }

  TempHome home;
  FakeProject project;
  FakeView view;
  std::unique_ptr<CPageManager> page;
};

}  // namespace orvella::test
