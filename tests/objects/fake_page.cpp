#include "tests/objects/fake_page.h"

#include <QFile>
#include <QFileInfo>

namespace orvella::test {

FakePage::~FakePage() = default;

bool FakePage::IsRectVisible(const RectI& displayRect) const {
  // The page area is in view coordinates, so taking off the origin gives {0, 0, 600, 340} for {20,
  // 30, 620, 370} at (20, 30).
  const RectI area = rect.translated(-originPoint.x(), -originPoint.y());
  return intersects(displayRect.translated(-scroll.x(), -scroll.y()), area);
}

bool FakePage::importMediaFile(const QString& sourcePath, QString* name) {
  const QFileInfo source(sourcePath);
  if (mediaFolder.isEmpty() || !source.isFile()) return false;
  const QString target = mediaFolder + u'/' + source.fileName();
  // A file already in the folder under that name is kept, and the import still succeeds.
  if (source.absoluteFilePath() != QFileInfo(target).absoluteFilePath() && !QFile::exists(target) &&
      !QFile::copy(sourcePath, target)) {
    return false;
  }
  *name = source.fileName();
  return true;
}

void FakePage::beginSurface() {
  // A painter must end before the image it paints on is replaced.
  painter_.reset();
  surface_ = QImage(rect.width(), rect.height(), QImage::Format_ARGB32_Premultiplied);
  surface_.fill(0);
  painter_ = std::make_unique<QPainter>(&surface_);
}

QImage FakePage::takeSurface() {
  painter_.reset();
  return surface_;
}

bool ProbeObject::ApplyCommand(const CommandValue& value, int32_t code) {
  ++applyCalls;
  lastCode = code;
  return CLMXObject::ApplyCommand(value, code);
}

bool ProbeObject::TrackResize(const RectI& rect) {
  ++trackResizeCalls;
  return CLMXObject::TrackResize(rect);
}

}  // namespace orvella::test
