#pragma once

// A page's background picture: a file in the project's Object folder, named by its bare name.
//
// Three pictures may be held, each a cache rebuilt on demand: the picture as decoded, that picture
// scaled to the page's size in the editor (the work pixels the page draws from, straight alpha),
// and the picture scaled once to the output size for the play engine (premultiplied, as output
// frames are). Every page keeps its own work pixels, so preparing another page never changes what
// the current page shows.
//
// A picture that cannot be loaded keeps its name and flag (a file on a share that is not mounted
// yet must not be forgotten by the next save); the background is then marked missing and draws
// nothing until a later load finds the file.
//
// Not for concurrent use: the editor's page is driven by the UI thread, and the engine renders its
// own private copy of a page.

#include <cstdint>
#include <memory>

#include <QSize>
#include <QString>

#include "project/page_host.h"
#include "render/image_file.h"

class CPageBackground : public orvella::PageBackground {
 public:
  // Disabled, no name, nothing loaded. The owner is borrowed and gives the page size and, through
  // its project, the Object folder.
  explicit CPageBackground(orvella::BackgroundOwner* owner);
  CPageBackground(const CPageBackground&) = delete;
  CPageBackground& operator=(const CPageBackground&) = delete;
  ~CPageBackground() override;

  bool isEnabled() const override { return enabled_ != 0; }
  QString fileName() const override { return fileName_; }
  // Frees the size and every picture held.
  void Reset() override;
  // Frees every picture held; the name, size and flag stay.
  void FreePixels() override;
  // With no name: disabled, false. Otherwise Load.
  bool Reload() override;
  // After a zoom change. With no name: disabled, false; disabled: the name is dropped, false;
  // otherwise Load.
  bool Rescale() override;

  // Decodes the picture unless it is held, then scales it to the page into the work pixels and
  // enables the background. False, and marked missing, when the file cannot be decoded.
  bool Load();
  // A test load of another picture of the Object folder, by bare name: on success it replaces the
  // held picture and the work pixels (name and flag stay); on failure nothing changes.
  bool ReloadFile(const QString& name);
  // Brings an image file into the Object folder and makes it the background. Only a file with an
  // image extension that decodes is copied; on any failure the background stays as it was.
  bool ImportFile(const QString& sourcePath) override;
  // Takes a bare name of a file already in the Object folder and enables the background; the
  // picture is loaded at the next Load. False, nothing changed, for a name that is not bare.
  bool SetFileName(const QString& name) override;
  // No name, disabled, nothing held.
  void Clear() override;
  // The flag as a page record stores it.
  void setEnabled(bool enabled) { enabled_ = enabled ? 1 : 0; }

  // Scales the picture once into the output cache at width x height, premultiplied; false when it
  // cannot be loaded (RenderAt then draws nothing, without trying again at that size).
  bool PrepareOutput(int width, int height);
  // Copies the picture at width x height over dst (width x height premultiplied pixels, an output
  // frame). The first call at a size prepares the output cache; later calls only copy, so an output
  // frame neither decodes nor allocates. False, dst untouched, when there is no picture.
  bool RenderAt(uint32_t* dst, int width, int height) override;

  // The picture's full path; empty without a project or a name.
  QString fullPath() const;
  // The size of the decoded picture; 0 x 0 when none was loaded.
  int width() const { return width_; }
  int height() const { return height_; }
  // The last load found no picture under the name.
  bool isMissing() const { return missing_; }
  // The picture at the page's size, straight alpha; null when none is loaded or the page has no
  // size.
  const uint32_t* workPixels() const override { return work_.pixels.get(); }
  QSize workSize() const override { return work_.size(); }

 private:
  // A picture scaled to a target size.
  struct Scaled {
    std::unique_ptr<uint32_t[]> pixels;
    int width = 0;
    int height = 0;
    QSize size() const { return {width, height}; }
    void clear();
    // Scales the picture into a new buffer; false (and cleared) when the size is not allowed,
    // memory runs out or the resize fails.
    bool scaleFrom(const orvella::DecodedImage& picture, int width, int height);
  };

  QString objectFolder() const;
  // Holds a decoded picture and scales it to the page.
  void takePicture(orvella::DecodedImage picture);
  void scaleToPage();
  void dropOutput();

  orvella::BackgroundOwner* owner_;  // borrowed
  int32_t width_ = 0;
  int32_t height_ = 0;
  orvella::DecodedImage picture_;
  QString fileName_;
  int32_t enabled_ = 0;
  bool missing_ = false;
  Scaled work_;
  Scaled output_;
  QSize outputTried_;  // the output size last prepared, whatever it gave
};
