#pragma once

// An animation on a still page: an ANI32, LMXANI or AVI file of the project's Object folder. The
// editor shows its first frame and can play every frame once as a preview; at output the page
// does not draw it: the play engine's animation hold plays it over the page as a layer, from the
// file, rectangle and settings GetPlayoutInfo reports, with a player from OpenPlayer().
//
// An animation whose file cannot be played stays on its page, marked media missing: the editor
// shows a placeholder frame, the hold leaves the layer out, and the record is stored unchanged.

#include <cstddef>
#include <cstdint>
#include <memory>

#include <QString>

#include "objects/animation_layer.h"
#include "objects/lmx_object.h"
#include "objects/media_draw.h"
#include "objects/media_file.h"

class MediaPlayer;

namespace orvella {

inline constexpr stAniSettings kDefaultAniSettings{30, 0, 0, 0xFF000000u, 255};

// What the preview needs besides the page: the page drawn without the animation, and a view that
// shows each frame at once.
class AnimationPreviewHost {
 public:
  // Renders the page without `object` into the page's drawing surface and repaints the view.
  virtual void renderPageWithout(const CLMXObject* object) = 0;
  // Shows the view area now (invalidate and update); frame frameNumber of frameCount (from 1)
  // was drawn there, with its counter.
  virtual void showFrame(const RectI& viewRect, int frameNumber, int frameCount) = 0;

 protected:
  ~AnimationPreviewHost() = default;
};

}  // namespace orvella

class CLMXObjectAni : public CLMXObject, public orvella::AnimationLayerSource {
 public:
  static constexpr int32_t kBufferSize = 588;

  CLMXObjectAni();  // archive loading
  explicit CLMXObjectAni(orvella::ObjectPage* page);
  // A new animation from a file anywhere: the file is opened and its first frame read before it
  // is copied into the project; the object takes the imported name only when all of that
  // succeeded. A nameless object (fileName() empty) is discarded by the page.
  CLMXObjectAni(const QString& filePath, orvella::ObjectPage* page);
  ~CLMXObjectAni() override;

  std::string_view className() const override { return "CLMXObjectAni"; }
  void store(orvella::ArchiveWriter& out) const override;
  bool load(orvella::ArchiveReader& in) override;

  int32_t GetType() const override { return orvella::kObjectAnimation; }
  QString GetName() const override { return QStringLiteral("Animation"); }
  int32_t GetRotation() const override { return 0; }
  bool HasRoundHandles() const override { return false; }
  // The handles stay empty: an animation is neither resized nor rotated with the mouse.
  void ComputeHandles() override {}

  void SetPage(orvella::ObjectPage* page) override;
  // Always Keep: a file that cannot be played marks the animation media missing.
  orvella::ObjectOutcome Prepare() override;
  void FreeCache() override;
  void OnZoom() override;
  // The display top-left converted; the logical size stays (the argument is not read).
  void UpdateLogicalRect(bool keepSize) override;

  void Draw() override;
  void DrawTo(QPainter* surface) override;

  int32_t GetBufferSize() const override { return kBufferSize; }
  void WriteBuffer(orvella::ByteWriter& out) const override;
  // A pasted record: the file at the stored full path is opened to check it, then brought into
  // this project. False (the caller drops the object) when that fails.
  bool ReadBuffer(orvella::ByteReader& in, bool place) override;
  // A page buffer of this project: no import; the name is the stored path's last part.
  bool ReadFileBuffer(orvella::ByteReader& in) override;

  // Plays every frame once over the page, as fast as they decode, with a frame counter; a frame
  // that does not decode is skipped. Nothing happens when the file cannot be played.
  void PlayPreview(orvella::AnimationPreviewHost& host);

  // For the play engine. False, and the layer left out, when the file is missing; the rectangle
  // is the logical one scaled by the output factors.
  bool GetPlayoutInfo(stAniInfo* out, float sx, float sy) const override;
  // A new opened player for the file, owned by the caller (the animation hold); null when the
  // file is missing or cannot be played.
  std::unique_ptr<MediaPlayer> OpenPlayer() const;

  bool mediaMissing() const { return presence_.missing(); }
  // True once after the file was first found missing, so the page tells the operator once.
  bool takeMissingNotice() { return presence_.takeNotice(); }

  // Fields.
  const QString& fileName() const { return fileName_; }
  void setFileName(const QString& name) { fileName_ = name; }
  // The file in the Object folder (exact name, else one differing in case); empty when missing.
  QString filePath() const;
  const stAniSettings& settings() const { return settings_; }
  void setSettings(const stAniSettings& settings) { settings_ = settings; }
  QSize frameSize() const { return {frameWidth_, frameHeight_}; }
  const uint32_t* firstFrame() const { return firstFrame_.get(); }
  const stImage& scaledFrame() const { return scaledFrame_.get(); }

 private:
  // Takes the first frame from an opened player; false when it does not decode.
  bool loadFirstFrame(MediaPlayer& player);
  void rebuildScaledFrame();
  void drawInto(QPainter* surface);
  bool readFields(orvella::ByteReader& in, QString* path);

  QString fileName_;
  stAniSettings settings_ = orvella::kDefaultAniSettings;
  orvella::OwnedImage scaledFrame_;  // straight alpha, display size
  std::unique_ptr<uint32_t[]> firstFrame_;
  int32_t frameWidth_ = 0;
  int32_t frameHeight_ = 0;
  orvella::MediaPresence presence_;
};
