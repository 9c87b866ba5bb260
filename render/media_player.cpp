/*
 * Gives run-length, Huffman and AVI animation files one frame-reading interface, with the player
 * chosen by file extension. The constructors open the file and note the result in open_; Open then
 * passes the reader's dimensions to setFrames, which fills info_ and allocates the player's own
 * buffer. Frame reads are checked against info_, so they fail until Open has succeeded.
 */
#include "render/media_player.h"

#include <new>

#include "platform/folders.h"

// Decodes through the derived class's two-argument overload. The same buffer is returned each
// time, so the next call overwrites the previous frame.
uint32_t* MediaPlayer::GetFrame(int index) {
  return frame_ && GetFrame(index, frame_.get()) ? frame_.get() : nullptr;
}

// Clears the old state first and fills info_ only once the buffer exists, so after a failure
// frameCount is 0 and frameAllowed refuses every index.
int MediaPlayer::setFrames(int count, int framesPerSecond, int width, int height) {
  info_ = {};
  frame_.reset();
  if (count < 1) return 0;
  frame_.reset(new (std::nothrow)
                   uint32_t[static_cast<size_t>(width) * static_cast<size_t>(height)]);
  if (!frame_) return 0;
  info_ = {count, framesPerSecond, width, height};
  return 1;
}

AnimationFilePlayer::AnimationFilePlayer(QString path, orvella::AnimationCodec codec)
    : MediaPlayer(std::move(path)) {
  // Uses the member path_, because the parameter has already been moved from.
  open_ = file_.open(path_, codec);
}

int AnimationFilePlayer::Open() {
  if (!open_) return 0;
  return setFrames(file_.frameCount(), orvella::kAnimationFramesPerSecond, file_.width(),
                   file_.height());
}

int AnimationFilePlayer::GetFrame(int index, uint32_t* dst) {
  return frameAllowed(index, dst) && file_.readFrame(index, dst) ? 1 : 0;
}

ANI32Player::ANI32Player(QString path)
    : AnimationFilePlayer(std::move(path), orvella::AnimationCodec::RunLength) {}

int ANI32Player::FrameBytes() const { return info_.width * info_.height * 4; }

LMXANIPlayer::LMXANIPlayer(QString path)
    : AnimationFilePlayer(std::move(path), orvella::AnimationCodec::Huffman) {}

// For 100 x 50 pixels this gives 40000 bytes, while the frame itself takes 20000; the player's own
// buffer is not sized from it.
int LMXANIPlayer::FrameBytes() const { return info_.width * info_.height * 8; }

AVIPlayer::AVIPlayer(QString path) : MediaPlayer(std::move(path)) {
  open_ = reader_.open(path_);
}

int AVIPlayer::Open() {
  if (!open_) return 0;
  return setFrames(reader_.frameCount(), reader_.framesPerSecond(), reader_.width(),
                   reader_.height());
}

int AVIPlayer::GetFrame(int index, uint32_t* dst) {
  return frameAllowed(index, dst) && reader_.readFrame(index, dst) ? 1 : 0;
}

int AVIPlayer::FrameBytes() const { return info_.width * info_.height * 4; }

int GetAnimationFileType(const QString& path) {
  const QString ext = GetExtension(path).toUpper();
  if (ext == u"LMXANI") return orvella::kAnimationTypeLmxani;
  if (ext == u"ANI32") return orvella::kAnimationTypeAni32;
  if (ext == u"AVI") return orvella::kAnimationTypeAvi;
  return orvella::kAnimationTypeNone;
}

namespace orvella {

// A file that could not be opened still yields a player; its isOpen is false and its Open returns
// 0, so null means only an unknown extension.
std::unique_ptr<MediaPlayer> makeMediaPlayer(const QString& path) {
  switch (GetAnimationFileType(path)) {
    case kAnimationTypeLmxani: return std::make_unique<LMXANIPlayer>(path);
    case kAnimationTypeAni32: return std::make_unique<ANI32Player>(path);
    case kAnimationTypeAvi: return std::make_unique<AVIPlayer>(path);
    default: return nullptr;
  }
}

}  // namespace orvella
