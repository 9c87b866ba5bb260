#pragma once

// The project file "project.lmxprj": a header at offset 0 (the record header, the page count, the
// first page's thumbnail name, the frame size), unused bytes up to 128, and at 128 the page list
// (an archive object list of page records, each holding its objects' records).
//
// Readers read the whole file before anything uses it: a short field, an unknown class, a page
// where an object belongs or an object referred to twice fails the load, and nothing is kept.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include <QByteArray>
#include <QByteArrayView>
#include <QSize>
#include <QString>

#include "platform/archive_registry.h"
#include "project/page_manager.h"

namespace orvella {

// The header ends by the page list: the first page's thumbnail name holds at most 50 units.
inline constexpr int kMaxThumbnailNameLength = 50;
// Far beyond any real project; a larger file is refused unread.
inline constexpr qint64 kMaxProjectFileSize = qint64{1} << 30;

inline constexpr int32_t kFormatSD = 0;
inline constexpr int32_t kFormatHD = 1;

// A project's kind, from its frame size.
struct ProjectFormat {
  int32_t formatIndex;
  QSize thumbnailSize;
};
// SD for 640 x 480 (thumbnails 300 x 225), HD for 1920 x 1080 (300 x 170). No other frame size was
// ever written; any other is refused, as it would size every page buffer and thumbnail.
std::optional<ProjectFormat> projectFormatFor(int32_t frameWidth, int32_t frameHeight);

// What a project file holds.
struct ProjectFileContents {
  uint32_t pageCount = 0;  // as the header stores it
  int32_t frameWidth = 0;
  int32_t frameHeight = 0;
  // Read from the file: without project or view until attached.
  std::vector<std::unique_ptr<CPageManager>> pages;
};

// The classes a project file may name: pages and the six object classes.
const ArchiveClassRegistry& projectClasses();

// The file's bytes for these pages. False, `out` untouched, when the first page's thumbnail name
// would run the header into the page list.
bool writeProjectBytes(QSize frame, std::span<CPageManager* const> pages, QByteArray* out,
                       QString* error = nullptr);
// Reads a whole project file; `out` is replaced only on success.
bool readProjectBytes(QByteArrayView bytes, ProjectFileContents* out, QString* error = nullptr,
                      const ArchiveClassRegistry& classes = projectClasses());

// Replaces the file at `path` with the project, so that a crash leaves the old file or the new
// one; then each modified page's thumbnail file is rewritten and its flag cleared. False, with the
// file and every flag as they were, when it cannot be written.
bool saveProjectFile(const QString& path, QSize frame, std::span<CPageManager* const> pages,
                     QString* error = nullptr);
bool loadProjectFile(const QString& path, ProjectFileContents* out, QString* error = nullptr,
                     const ArchiveClassRegistry& classes = projectClasses());

// The raw pointers of an owning page list, for the writers.
std::vector<CPageManager*> pagePointers(const std::vector<std::unique_ptr<CPageManager>>& pages);

}  // namespace orvella
