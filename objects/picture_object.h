#pragma once

// A picture on a page: one image file of the project's Object folder, scaled to the object's box,
// optionally rotated, made partly transparent by its alpha and optionally keyed (pixels near the
// key colour become transparent). The key colour is picked in the editor view: the page sets pick
// mode (kCmdStartKeying), the click hands the colour over as kCmdColourKey.
//
// The decoded pixels come from the process-wide image cache; the editor image is made lazily and
// dropped by every change of look, size or zoom, but not by moves. A picture whose file cannot be
// loaded stays on its page, marked media missing: the editor shows a placeholder frame, playout
// draws nothing, and the record is stored unchanged.

#include <cstdint>

#include <QString>

#include "objects/lmx_object.h"
#include "objects/media_draw.h"
#include "objects/media_file.h"
#include "objects/media_image_cache.h"

class CLMXObjectPicture : public CLMXObject {
 public:
  static constexpr int32_t kBufferSize = 584;

  // Archive loading: no page, no attributes taken.
  CLMXObjectPicture();
  // The page and group readers: the layers and effect settings from the editor's default block.
  explicit CLMXObjectPicture(orvella::ObjectPage* page);
  // A new picture from a file anywhere: the file is decoded whole first, then it is
  // brought into the project and the picture shows it at its natural size in the visible top-left
  // corner. When either fails nothing is copied and HasImage() is false; the page discards it.
  CLMXObjectPicture(const QString& filePath, orvella::ObjectPage* page);
  ~CLMXObjectPicture() override;

  std::string_view className() const override { return "CLMXObjectPicture"; }
  void store(orvella::ArchiveWriter& out) const override;
  bool load(orvella::ArchiveReader& in) override;

  int32_t GetType() const override { return orvella::kObjectPicture; }
  QString GetName() const override { return QStringLiteral("Picture"); }
  bool IsRotatable() const override { return true; }
  RectI GetBoundingRect() const override;
  // Ends pick mode without a key.
  orvella::EditStop StopEditing() override;
  RectI GetUpdateRect() const override;

  void SetPage(orvella::ObjectPage* page) override;
  // Always Keep: a file that cannot be loaded marks the picture media missing.
  orvella::ObjectOutcome Prepare() override;
  void FreeCache() override;
  void OnZoom() override;
  // kCmdPictureAlpha and kCmdColourKey; the moves and the rotation are the base's.
  bool ApplyCommand(const orvella::CommandValue& value, int32_t code) override;

  void Draw() override;
  void DrawTo(QPainter* surface) override;

  int32_t GetBufferSize() const override { return kBufferSize; }
  void WriteBuffer(orvella::ByteWriter& out) const override;
  // A pasted record: the file at the stored full path is checked and brought into this project.
  // False (the caller drops the picture) when it is missing, refused or cannot be imported.
  bool ReadBuffer(orvella::ByteReader& in, bool place) override;
  // A page buffer of this project: the file is not imported; the name is the path's last part.
  bool ReadFileBuffer(orvella::ByteReader& in) override;

  // The handle rule, then normalised: a picture dragged across its opposite edge is flipped
  // into a proper box instead of vanishing.
  RectI resizedRect(const RectI& start, int handle, int32_t dx, int32_t dy) const override;
  bool TrackResize(const RectI& rect) override;

  void RenderScaled(QPainter* surfaceA, QPainter* surfaceB, int32_t width, int32_t height,
                    float sx, float sy) override;
  void RenderOutputFrame(QPainter* surfaceA, QPainter* surfaceB, int32_t width,
                         int32_t height) override;
  void BeginScrollPlayout(int32_t width, int32_t height) override;
  void EndScrollPlayout() override;
  void PrepareScrollImage(int32_t width, int32_t height) override;
  void RenderScrollBand(const RectI& band, QPainter* surface, uint32_t* target,
                        int32_t extra) override;
  QSize GetScrollExtent() const override;

  // Whether the image size is known (a picture made from a file keeps it only on success).
  bool HasImage() const { return imageWidth_ > 0 && imageHeight_ > 0; }
  // Clears the key; returns the previous key flag. The editor image is dropped only when a key
  // was in force.
  bool ClearColorKey();
  // Pick mode: the next click in the view picks the key colour.
  void setPickMode(bool on) { pickMode_ = on ? 1 : 0; }
  bool IsInPickMode() const { return pickMode_ != 0; }

  // Media state. takeMissingNotice() is true once after the file was first found missing, so
  // the page tells the operator once.
  bool mediaMissing() const { return presence_.missing(); }
  bool takeMissingNotice() { return presence_.takeNotice(); }

  // Fields.
  const QString& fileName() const { return fileName_; }
  void setFileName(const QString& name) { fileName_ = name; }
  // The file in the Object folder (exact name, else one differing in case); empty when missing.
  QString filePath() const;
  bool keyFlag() const { return keyFlag_ != 0; }
  uint32_t keyColour() const { return keyColour_; }
  int32_t alpha() const { return alpha_; }
  int32_t rotation() const { return rotation_; }
  QSize imageSize() const { return {imageWidth_, imageHeight_}; }
  const stLayerSet& layers() const { return layers_; }
  const stTextParams& effectSettings() const { return effects_; }
  const stImage& editorImage() const { return editorImage_.get(); }

 private:
  void takeDefaults();
  void dropEditorImage() override { editorImage_.reset(); }
  void moveBy(int32_t dx, int32_t dy) override;
  bool keepsSizeOnMove() const override { return true; }
  // Takes the decoded picture; false (and media missing) when the file cannot be loaded.
  bool loadPixels();
  void drawInto(QPainter* surface);
  bool readFields(orvella::ByteReader& in, QString* path);
  // The picture at output scale, placed in output pixels (ntsc: the 486-line stretch); false
  // when its effect bounds miss the frame (an empty frame: no test) or it cannot be made.
  bool renderForOutput(orvella::OwnedImage* out, const RectI& frame, bool ntsc, float sx,
                       float sy) const;

  QString fileName_;
  int32_t keyFlag_ = 0;
  uint32_t keyColour_ = 0;
  int32_t alpha_ = 255;
  stLayerSet layers_{};
  stTextParams effects_{};
  int32_t pickMode_ = 0;
  int32_t imageWidth_ = 0;
  int32_t imageHeight_ = 0;
  orvella::SharedImage pixels_;  // decoded, straight alpha
  orvella::OwnedImage editorImage_;
  orvella::OwnedImage playoutImage_;
  orvella::MediaPresence presence_;
};
