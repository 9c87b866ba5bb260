#pragma once

// The media files of picture and animation objects: bare names stored with an object, resolved
// inside the project's Object folder, and files from elsewhere (a new object, a pasted record)
// checked before anything is copied into the project.

#include <cstdint>
#include <memory>
#include <utility>

#include <QSize>
#include <QString>

class MediaPlayer;

namespace orvella {

class ObjectPage;

enum class MediaKind { Picture, Animation };

// Limits on media the objects take: the bytes of a file brought into a project, and the side of a
// picture or animation frame, checked from the header before anything is decoded.
inline constexpr uint64_t kMaxPictureFileBytes = uint64_t{512} << 20;
inline constexpr uint64_t kMaxAnimationFileBytes = uint64_t{16} << 30;
inline constexpr int kMaxMediaSide = 16384;

// The existing regular file a stored name stands for in the Object folder, or empty. The name
// must be exactly one path component; when no file has that exact name, a file whose name
// differs only in case is taken (projects made on Windows rely on it), the first by code units.
QString resolveMediaFile(const QString& objectFolder, const QString& name);

// The folder and the name joined, whether the file exists or not; empty for a name that is not a
// bare name or without a folder.
QString mediaFullPath(const QString& objectFolder, const QString& name);

// The full path a buffer record stores for a name: the file as found (a name matched in another
// case included, so a paste elsewhere finds it), else the joined path.
QString recordedMediaPath(const QString& objectFolder, const QString& name);

// Whether a path from outside the project (an insert, a pasted record) names a regular file of
// at most maxBytes. Devices, FIFOs and folders are refused without being opened.
bool isAcceptableMediaSource(const QString& path, uint64_t maxBytes);

// The picture's size from its header when its content is an image we decode and both sides are
// within kMaxMediaSide; 0 x 0 otherwise.
QSize checkedImageSize(const QString& path);

// A frame player for the file, opened, with at least one frame within kMaxMediaSide; null when
// the file is of no animation type or cannot be played.
std::unique_ptr<MediaPlayer> openMediaPlayer(const QString& path);

// Brings a file from outside the project into the page's Object folder once it has passed the
// checks above for its kind (a picture decoded whole, an animation's player), and gives its name
// there. False, with nothing copied, when a check or the import fails.
bool importCheckedMedia(ObjectPage* page, const QString& source, MediaKind kind, QString* name);

// Whether an object's media file was there at its last load, and the one notice the operator
// gets when it has gone.
class MediaPresence {
 public:
  void found() {
    missing_ = false;
    notice_ = false;
  }
  void lost() {
    if (missing_) return;
    missing_ = true;
    notice_ = true;
  }
  bool missing() const { return missing_; }
  // True once after the file was found gone.
  bool takeNotice() { return std::exchange(notice_, false); }

 private:
  bool missing_ = false;
  bool notice_ = false;
};

}  // namespace orvella
