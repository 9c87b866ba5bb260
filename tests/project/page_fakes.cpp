#include "tests/project/page_fakes.h"

namespace orvella::test {

FakeView::FakeView()
    : surface_(rect.width(), rect.height(), QImage::Format_ARGB32_Premultiplied) {
  // A new QImage has undefined pixels, so it is cleared before painting starts.
  surface_.fill(0);
  painter_ = std::make_unique<QPainter>(&surface_);
}

FakeView::~FakeView() = default;

// Creates a log when none is given, so log_ can be used without null checks.
FakeObject::FakeObject(ObjectPage* page, int32_t typeCode, ObjectLogPtr log)
    : CLMXObject(page), type(typeCode), log_(log ? std::move(log) : std::make_shared<ObjectLog>()) {}

FakeObject::~FakeObject() { log_->destroyed = true; }

EditStop FakeObject::StopEditing() {
  ++log_->stopEditingCalls;
  if (!editing) return EditStop::NotEditing;
  editing = false;
  return stopResult;
}

void FakeObject::SetPage(ObjectPage* page) {
  ++log_->setPages;
  CLMXObject::SetPage(page);
}

ObjectOutcome FakeObject::Prepare() {
  ++log_->prepares;
  return prepareResult;
}

void FakeObject::ComputeHandles() {
  ++log_->handleComputes;
  CLMXObject::ComputeHandles();
}

// Calls the base version directly, so placing an object does not raise the handleComputes count.
void FakeObject::place(const RectI& rect) {
  displayRect_ = rect;
  CLMXObject::ComputeHandles();
}

}  // namespace orvella::test
