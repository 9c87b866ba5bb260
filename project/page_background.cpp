/*
 * Holds a page's background picture as decoded and keeps two scaled copies, one for the editor and
 * one for output. Load, ReloadFile and ImportFile pass a newly decoded picture to takePicture,
 * which drops the output copy, replaces the decoded picture and rescales the work pixels. Output
 * takes its own path: RenderAt calls PrepareOutput when the size differs from the last one tried,
 * and that decodes the file again. RenderAt compares sizes only, so dropping the output copy is
 * what forces a new one for the same size.
 */
#include "project/page_background.h"

#include <cstring>
#include <new>
#include <utility>

#include <QFileInfo>
#include <QRgb>

#include "platform/folders.h"
#include "project/media_import.h"
#include "render/image_ops.h"

namespace {

// Pictures are scaled into the page and the output linearly.
constexpr int kBackgroundResize = kResizeLinear;

// The rule every name joined to one of the program's folders follows.
bool isBareName(const QString& name) {
  // The folder here is a dummy; joinBareName's empty result is what marks a refused name.
  return !orvella::joinBareName(QStringLiteral("."), name).isEmpty();
}

// Output frames are premultiplied; a decoded picture is straight. Done before scaling, so the
// colour of transparent pixels never bleeds into the edges the resize blends.
void premultiply(orvella::DecodedImage& picture) {
  const size_t n = static_cast<size_t>(picture.width) * picture.height;
  for (size_t i = 0; i < n; ++i) picture.pixels[i] = qPremultiply(picture.pixels[i]);
}

}  // namespace

void CPageBackground::Scaled::clear() {
  pixels.reset();
  width = 0;
  height = 0;
}

bool CPageBackground::Scaled::scaleFrom(const orvella::DecodedImage& picture, int w, int h) {
  // Clearing first means that every failure below leaves no pixels and a 0 x 0 size.
  clear();
  if (picture.isNull() || w < 1 || h < 1 || !orvella::imageSizeAllowed(w, h)) return false;
  // The nothrow form turns a lack of memory into a false result instead of an exception.
  pixels.reset(new (std::nothrow) uint32_t[static_cast<size_t>(w) * h]);
  if (!pixels) return false;
  if (!ResizeImage(pixels.get(), {0, 0, w, h}, picture.pixels.get(),
                   {0, 0, picture.width, picture.height}, kBackgroundResize)) {
    pixels.reset();
    return false;
  }
  width = w;
  height = h;
  return true;
}

CPageBackground::CPageBackground(orvella::BackgroundOwner* owner) : owner_(owner) {}

CPageBackground::~CPageBackground() = default;

QString CPageBackground::objectFolder() const {
  return owner_ ? owner_->objectFolder() : QString();
}

QString CPageBackground::fullPath() const {
  const QString folder = objectFolder();
  if (folder.isEmpty()) return {};
  return orvella::joinBareName(folder, fileName_);
}

void CPageBackground::Reset() {
  FreePixels();
  width_ = 0;
  height_ = 0;
}

void CPageBackground::FreePixels() {
  picture_ = {};
  work_.clear();
  dropOutput();
}

void CPageBackground::dropOutput() {
  output_.clear();
  // A default QSize is -1 x -1, which no valid request equals, so the next RenderAt prepares the
  // output again.
  outputTried_ = {};
}

void CPageBackground::takePicture(orvella::DecodedImage picture) {
  dropOutput();
  picture_ = std::move(picture);
  // Read from the member, because the parameter has just been moved from.
  width_ = picture_.width;
  height_ = picture_.height;
  missing_ = false;
  scaleToPage();
}

void CPageBackground::scaleToPage() {
  const int w = owner_ ? owner_->pageWidth() : 0;
  const int h = owner_ ? owner_->pageHeight() : 0;
  // The result is not needed: without an owner the size is 0 x 0, scaleFrom refuses it and the
  // work pixels stay null, while the decoded picture is kept for a later call.
  work_.scaleFrom(picture_, w, h);
}

bool CPageBackground::Load() {
  if (picture_.isNull()) {
    const QString path = fullPath();
    orvella::DecodedImage picture = path.isEmpty() ? orvella::DecodedImage{} : LoadImageFile(path);
    if (picture.isNull()) {
      missing_ = true;
      FreePixels();
      return false;
    }
    takePicture(std::move(picture));
  } else {
    // The picture is already held, so a zoom change costs a resize but no file access.
    scaleToPage();
  }
  enabled_ = 1;
  return true;
}

bool CPageBackground::Reload() {
  if (fileName_.isEmpty()) {
    enabled_ = 0;
    return false;
  }
  return Load();
}

bool CPageBackground::Rescale() {
  if (fileName_.isEmpty()) {
    enabled_ = 0;
    return false;
  }
  if (!isEnabled()) {
    fileName_.clear();
    return false;
  }
  return Load();
}

bool CPageBackground::ReloadFile(const QString& name) {
  const QString folder = objectFolder();
  const QString path = folder.isEmpty() ? QString() : orvella::joinBareName(folder, name);
  if (path.isEmpty()) return false;
  orvella::DecodedImage picture = LoadImageFile(path);
  if (picture.isNull()) return false;
  takePicture(std::move(picture));
  return true;
}

bool CPageBackground::ImportFile(const QString& sourcePath) {
  if (!IsImageExtension(QFileInfo(sourcePath).suffix())) return false;
  const QString folder = objectFolder();
  if (folder.isEmpty()) return false;
  // Decoding the source first keeps a file that is no picture out of the project, and the page's
  // old background stays until the new one is certain.
  orvella::DecodedImage picture = LoadImageFile(sourcePath);
  if (picture.isNull()) return false;
  // The name arrives in a local variable, so a failed copy leaves fileName_ as it was.
  QString name;
  if (!ImportMediaFile(sourcePath, &name, folder)) return false;
  fileName_ = name;
  enabled_ = 1;
  takePicture(std::move(picture));
  return true;
}

bool CPageBackground::SetFileName(const QString& name) {
  if (!isBareName(name)) return false;
  // With the old picture still held, the next Load would only rescale it and never read the new
  // file.
  FreePixels();
  fileName_ = name;
  enabled_ = 1;
  missing_ = false;
  return true;
}

void CPageBackground::Clear() {
  FreePixels();
  fileName_.clear();
  enabled_ = 0;
  missing_ = false;
}

bool CPageBackground::PrepareOutput(int width, int height) {
  dropOutput();
  // Set after dropOutput, which resets it, and before anything can fail, so that a failure is
  // remembered too and RenderAt does not go back to the file for every frame.
  outputTried_ = {width, height};
  const QString path = fullPath();
  if (path.isEmpty()) return false;
  // Decoded afresh: the editor's copy may be scaled for another zoom or not loaded at all.
  orvella::DecodedImage picture = LoadImageFile(path);
  if (picture.isNull()) return false;
  premultiply(picture);
  return output_.scaleFrom(picture, width, height);
}

bool CPageBackground::RenderAt(uint32_t* dst, int width, int height) {
  if (!dst || width < 1 || height < 1) return false;
  if (outputTried_ != QSize(width, height)) PrepareOutput(width, height);
  if (!output_.pixels) return false;
  std::memcpy(dst, output_.pixels.get(), static_cast<size_t>(width) * height * sizeof(uint32_t));
  return true;
}
