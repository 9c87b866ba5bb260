/*
 * Turns a project's pages and frame size into the bytes of a project file and back. Both
 * directions share one layout: a header that must end by kProjectPageListOffset, then a seek to
 * that offset and the page list. Saving builds the bytes in memory, replaces the file in one step
 * and then rewrites thumbnails; loading reads the whole file into a local result that reaches the
 * caller if each check passes. Failures go through fail, which stores a reason and returns false.
 */
#include "project/project_file.h"

#include "objects/object_factory.h"
#include "platform/archive.h"
#include "platform/files.h"
#include "project/frame_sizes.h"
#include "project/project_files.h"
#include "records/record_header.h"

namespace orvella {

namespace {

// Width and height, four bytes each, still follow the thumbnail name when the header's length is
// checked.
constexpr size_t kFrameSizeBytes = 8;

bool fail(QString* error, const QString& why) {
  if (error) *error = why;
  return false;
}

}  // namespace

std::optional<ProjectFormat> projectFormatFor(int32_t frameWidth, int32_t frameHeight) {
  if (QSize(frameWidth, frameHeight) == kFrameSD) return ProjectFormat{kFormatSD, kThumbSD};
  if (QSize(frameWidth, frameHeight) == kFrameHD) return ProjectFormat{kFormatHD, kThumbHD};
  return std::nullopt;
}

const ArchiveClassRegistry& projectClasses() {
  static const ArchiveClassRegistry classes = [] {
    ArchiveClassRegistry c;
    c.add("CPageManager", 0, [] { return std::make_unique<CPageManager>(); });
    registerObjectClasses(c);
    return c;
  }();
  return classes;
}

bool writeProjectBytes(QSize frame, std::span<CPageManager* const> pages, QByteArray* out,
                       QString* error) {
  ArchiveWriter ar;
  writeRecordHeader(ar);
  ar.u32(static_cast<uint32_t>(pages.size()));
  ar.writeString(pages.empty() ? QString() : pages.front()->thumbnailName());
  // The two sizes are counted before they are written: a name ending at byte 120 fits, since 120 +
  // 8 is 128, while one ending at 121 is refused.
  if (ar.position() + kFrameSizeBytes > static_cast<size_t>(kProjectPageListOffset))
    return fail(error, QStringLiteral("the first page's thumbnail name is too long"));
  ar.i32(frame.width());
  ar.i32(frame.height());
  ar.seek(kProjectPageListOffset);
  ar.writeObjectList(pages);
  *out = ar.take();
  return true;
}

bool readProjectBytes(QByteArrayView bytes, ProjectFileContents* out, QString* error,
                      const ArchiveClassRegistry& classes) {
  ArchiveReader ar(bytes, &classes);
  ProjectFileContents read;
  readRecordHeader(ar);
  read.pageCount = ar.u32();
  ar.readString();  // the first page's thumbnail name, which the pages hold themselves
  // A reader that has already failed skips this test and gets the cut-short message below instead.
  if (ar.ok() && ar.offset() + kFrameSizeBytes > static_cast<size_t>(kProjectPageListOffset))
    return fail(error, QStringLiteral("the header runs into the page list"));
  read.frameWidth = ar.i32();
  read.frameHeight = ar.i32();
  if (!ar.ok()) return fail(error, QStringLiteral("the header is cut short"));
  // This runs before the page list is read, so no page is built for a file with a foreign frame
  // size.
  if (!projectFormatFor(read.frameWidth, read.frameHeight))
    return fail(error, QStringLiteral("frame size %1 x %2 is not a project's")
                           .arg(read.frameWidth)
                           .arg(read.frameHeight));
  ar.seek(kProjectPageListOffset);
  if (!ar.readObjectList(read.pages))
    return fail(error, QStringLiteral("the page list is damaged at byte %1 (fault %2)")
                           .arg(ar.faultOffset())
                           .arg(static_cast<int>(ar.status())));
  *out = std::move(read);
  return true;
}

bool saveProjectFile(const QString& path, QSize frame, std::span<CPageManager* const> pages,
                     QString* error) {
  QByteArray bytes;
  // The || stops at the first failure, so bytes that could not be built never reach the file.
  if (!writeProjectBytes(frame, pages, &bytes, error) ||
      !writeFileAtomically(path, bytes, error))
    return false;
  // A thumbnail that cannot be written keeps its page's flag, so the next save tries again.
  for (CPageManager* page : pages) page->RewriteThumbnail();
  return true;
}

bool loadProjectFile(const QString& path, ProjectFileContents* out, QString* error,
                     const ArchiveClassRegistry& classes) {
  QByteArray bytes;
  return readWholeFile(path, &bytes, kMaxProjectFileSize, error) &&
         readProjectBytes(bytes, out, error, classes);
}

std::vector<CPageManager*> pagePointers(const std::vector<std::unique_ptr<CPageManager>>& pages) {
  std::vector<CPageManager*> pointers;
  pointers.reserve(pages.size());
  for (const auto& page : pages) pointers.push_back(page.get());
  return pointers;
}

}  // namespace orvella
