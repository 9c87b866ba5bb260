/*
 * Builds the list entries for projects on disk from the project file's header, its timestamps and
 * the first page's stored thumbnail, without loading any pages. A folder scan runs the single-file
 * summary on each listed file and lends them all one scratch buffer, which the thumbnail bytes
 * pass through before the preview is composed. A header that fails its checks, or times that can't
 * be read, drops the project, while a missing thumbnail only leaves its picture null. The picture
 * can also be fetched alone, so a list may be filled without previews first.
 */
#include "project/project_scan.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <vector>

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>

#include "platform/archive.h"
#include "platform/brush.h"
#include "platform/read_only_file.h"
#include "platform/strings.h"
#include "project/frame_sizes.h"
#include "project/media_import.h"
#include "project/page_thumbnail.h"
#include "project/project_files.h"
#include "render/image_ops.h"
#include "records/record_header.h"

using orvella::kSummaryThumbHeight;
using orvella::kSummaryThumbWidth;

namespace {

constexpr int kHDThumbHeight = orvella::kThumbHD.height();
// The first page's picture takes rows 15 to 104 at 160 x 90.
constexpr int kPreviewTop = 15;
constexpr int kPreviewHeight = 90;

// A project's creation is its folder's birth: every save replaces the project file, so the
// file's own birth is the last save's. Without birth times, the file's last write.
bool fileTimes(const QString& path, time_t* created, time_t* modified) {
  struct statx st;
  if (::statx(AT_FDCWD, QFile::encodeName(path).constData(), 0, STATX_BTIME | STATX_MTIME, &st) != 0)
    return false;
  *modified = st.stx_mtime.tv_sec;
  *created = (st.stx_mask & STATX_BTIME) ? st.stx_btime.tv_sec : st.stx_mtime.tv_sec;
  struct statx folder;
  // A failure here is not an error: the file's own time stands. The earlier time wins, so a file
  // born at 500 in a folder born at 200 gives 200, and in a folder born at 900 it stays 500.
  if (::statx(AT_FDCWD, QFile::encodeName(QFileInfo(path).path()).constData(), 0, STATX_BTIME, &folder) == 0 &&
      (folder.stx_mask & STATX_BTIME))
    *created = std::min<time_t>(*created, folder.stx_btime.tv_sec);
  return true;
}

QString localDate(time_t t) {
  struct tm local;
  if (!localtime_r(&t, &local)) return {};
  return orvella::formatProjectDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                    local.tm_hour, local.tm_min);
}

// The first page's thumbnail (bottom row first) over the hatched background, framed in black.
std::unique_ptr<uint32_t[]> previewPicture(std::span<const uint8_t> thumb) {
  // The bytes are copied into 32-bit pixels for the resize. The length of `thumb` is not checked
  // here, so it must hold at least kThumbnailWidth * kHDThumbHeight * 4 bytes.
  std::vector<uint32_t> pixels(static_cast<size_t>(orvella::kThumbnailWidth) * kHDThumbHeight);
  std::memcpy(pixels.data(), thumb.data(), pixels.size() * 4);
  auto picture = std::make_unique<uint32_t[]>(size_t{kSummaryThumbWidth} * kSummaryThumbHeight);
  {
    // The image borrows the picture's memory, and the block ends the painter and the image before
    // the rows are written directly below.
    QImage image(reinterpret_cast<uchar*>(picture.get()), kSummaryThumbWidth, kSummaryThumbHeight,
                 QImage::Format_ARGB32);
    QPainter painter(&image);
    painter.fillRect(image.rect(), orvella::wideDownwardDiagonalHatch(0xFF808080, 0xFF0000FF));
  }
  uint32_t* rows = picture.get() + size_t{kPreviewTop} * kSummaryThumbWidth;
  ResizeImage(rows, {0, 0, kSummaryThumbWidth, kPreviewHeight}, pixels.data(),
              {0, 0, orvella::kThumbnailWidth, kHDThumbHeight}, kResizeLinear);
  // Only the 90 picture rows are flipped, since the source is stored bottom row first; the border
  // comes last so that nothing covers it.
  MirrorImage(rows, kSummaryThumbWidth, kPreviewHeight, kMirrorTopBottom);
  DrawImageBorder(picture.get(), kSummaryThumbWidth, kSummaryThumbHeight, 0xFF000000);
  return picture;
}

}  // namespace

namespace orvella {

QString formatProjectDate(int year, int month, int day, int hour, int minute) {
  // Hours 0 and 12 both show as 12, and 13 shows as 1; the half of the day is chosen from the
  // 24-hour value.
  const int hour12 = hour % 12 == 0 ? 12 : hour % 12;
  // The half of the day in the interface's words ("오전", "上午"), as the system's clock shows it.
  const QLocale locale = uiLocale();
  return QString::asprintf("%04d-%02d-%02d %s %02d:%02d", year, month, day,
                           qUtf8Printable(hour < 12 ? locale.amText() : locale.pmText()), hour12, minute);
}

}  // namespace orvella

namespace {

struct SummaryHeader {
  uint32_t pageCount = 0;
  QString firstThumb;
};

// The header of a listed project: version 1.3 or later, a 1920 x 1080 frame.
bool readSummaryHeader(const QString& path, SummaryHeader* out) {
  orvella::ReadOnlyFile file;
  if (!file.open(path)) return false;
  // Only the header is needed, and it lies before the page list.
  std::vector<uint8_t> header(std::min<uint64_t>(file.size(), orvella::kProjectPageListOffset));
  if (!file.readAt(0, header.data(), header.size())) return false;
  orvella::ArchiveReader in(
      QByteArrayView(reinterpret_cast<const char*>(header.data()), qsizetype(header.size())));
  const float version = in.f32();
  in.skip(8);
  out->pageCount = in.u32();
  out->firstThumb = in.readString();
  const int32_t width = in.i32();
  const int32_t height = in.i32();
  // Checked once after all the reads, so `out` may be partly filled when this is false. The page
  // count limit keeps the later cast to int32_t from turning negative.
  return in.ok() && version >= orvella::kRecordVersion && width == orvella::kFrameHD.width() &&
         height == orvella::kFrameHD.height() &&
         out->pageCount <= INT32_MAX;
}

std::unique_ptr<uint32_t[]> thumbnailOf(const QString& path, const SummaryHeader& header,
                                        std::span<uint8_t> scratch) {
  if (header.firstThumb.isEmpty() || header.pageCount == 0) return nullptr;
  const QString data = QFileInfo(path).path() + "/Data";
  if (!ReadPageThumbnail(data, header.firstThumb, scratch, kHDThumbHeight)) return nullptr;
  return previewPicture(scratch);
}

}  // namespace

// The entry is built in a local record and moved out at the end, so `out` is unchanged on false.
bool ReadProjectSummary(const QString& path, stPrjThumb* out, std::span<uint8_t> scratch,
                        bool preview) {
  SummaryHeader header;
  if (!readSummaryHeader(path, &header)) return false;
  time_t created = 0;
  time_t modified = 0;
  if (!fileTimes(path, &created, &modified)) return false;
  stPrjThumb record;
  record.path = path;
  record.pageCount = static_cast<int32_t>(header.pageCount);
  record.created = localDate(created);
  record.modified = localDate(modified);
  record.createdTime = created;
  record.modifiedTime = modified;
  if (preview) record.thumbnail = thumbnailOf(path, header, scratch);
  *out = std::move(record);
  return true;
}

std::unique_ptr<uint32_t[]> ReadProjectThumbnail(const QString& path, std::span<uint8_t> scratch) {
  SummaryHeader header;
  return readSummaryHeader(path, &header) ? thumbnailOf(path, header, scratch) : nullptr;
}

// Appends to `list` without clearing it. Projects that `isOpen` reports are skipped, an empty test
// skips none, and unreadable files are left out silently.
void CollectProjectThumbs(const QString& folder, std::vector<stPrjThumb>* list, bool preview,
                          const orvella::ProjectOpenTest& isOpen) {
  std::vector<uint8_t> scratch(orvella::kSummaryScratchBytes);
  QStringList files;
  ListProjectFiles(folder, &files);
  for (const QString& file : files) {
    if (isOpen && isOpen(file)) continue;
    stPrjThumb record;
    if (ReadProjectSummary(file, &record, scratch, preview)) list->push_back(std::move(record));
  }
}
