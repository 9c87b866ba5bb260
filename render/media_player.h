// Frame players: random access to the frames of one animation file as 32-bit pixels, for the
// animation object's preview and the animation holds. One thread at a time uses a player.
#pragma once

#include <cstdint>
#include <memory>

#include <QString>

#include "platform/media.h"
#include "render/ani_file.h"

struct MediaInfo {
  int32_t frameCount;
  int32_t framesPerSecond;
  int32_t width;
  int32_t height;
};

// Constructed with a path (the file is opened), then Open once, then any number of GetFrame
// calls in any order.
class MediaPlayer {
 public:
  virtual ~MediaPlayer() = default;
  MediaPlayer(const MediaPlayer&) = delete;
  MediaPlayer& operator=(const MediaPlayer&) = delete;

  // Reads the header and allocates the buffers; 1 when there is at least one frame, else 0.
  virtual int Open() = 0;
  // Decodes frame index into dst (width x height pixels, top row first); 1 on success, else 0,
  // and dst may then hold part of a frame.
  virtual int GetFrame(int index, uint32_t* dst) = 0;
  // Into the player's own buffer; null on failure.
  uint32_t* GetFrame(int index);
  // The bytes a caller's frame buffer is given (at least width x height x 4).
  virtual int FrameBytes() const = 0;
  const MediaInfo* Info() const { return &info_; }

  const QString& path() const { return path_; }
  bool isOpen() const { return open_; }

 protected:
  explicit MediaPlayer(QString path) : path_(std::move(path)) {}
  // Fills the info and allocates the own buffer; 1 for at least one frame, else 0.
  int setFrames(int count, int framesPerSecond, int width, int height);
  bool frameAllowed(int index, const uint32_t* dst) const {
    return open_ && dst && index >= 0 && index < info_.frameCount;
  }

  MediaInfo info_{};
  bool open_ = false;  // the constructor opened the file
  std::unique_ptr<uint32_t[]> frame_;
  QString path_;
};

// ANI32 (run-length) and LMXANI (Huffman) files; 30 frames a second.
class AnimationFilePlayer : public MediaPlayer {
 public:
  int Open() override;
  int GetFrame(int index, uint32_t* dst) override;
  using MediaPlayer::GetFrame;

 protected:
  AnimationFilePlayer(QString path, orvella::AnimationCodec codec);

 private:
  orvella::AnimationFile file_;
};

class ANI32Player : public AnimationFilePlayer {
 public:
  explicit ANI32Player(QString path);
  int FrameBytes() const override;
};

class LMXANIPlayer : public AnimationFilePlayer {
 public:
  explicit LMXANIPlayer(QString path);
  // Twice a frame, as earlier versions sized their buffers.
  int FrameBytes() const override;
};

class AVIPlayer : public MediaPlayer {
 public:
  explicit AVIPlayer(QString path);
  int Open() override;
  int GetFrame(int index, uint32_t* dst) override;
  using MediaPlayer::GetFrame;
  int FrameBytes() const override;

 private:
  orvella::AviReader reader_;
};

// By the extension, upper-cased: "LMXANI" 0, "ANI32" 1, "AVI" 2, anything else 4.
int GetAnimationFileType(const QString& path);

namespace orvella {
constexpr int kAnimationTypeLmxani = 0;
constexpr int kAnimationTypeAni32 = 1;
constexpr int kAnimationTypeAvi = 2;
constexpr int kAnimationTypeNone = 4;

// The player for the path's type (not yet opened), or null for a file of no animation type.
std::unique_ptr<MediaPlayer> makeMediaPlayer(const QString& path);
}  // namespace orvella
