#pragma once

// The project scan of the Open Project dialog: the HD projects of a folder with their page count,
// dates and, on request, a small picture of the first page.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include <QString>

// One project of the Open Project list.
struct stPrjThumb {
  QString path;  // the project file
  int32_t pageCount = 0;
  QString created;   // "%Y-%m-%d %p %I:%M", AM or PM
  QString modified;
  int64_t createdTime = 0;  // the same, in seconds since 1970, to sort by
  int64_t modifiedTime = 0;
  std::unique_ptr<uint32_t[]> thumbnail;  // kSummaryThumbWidth x kSummaryThumbHeight, or null
};

namespace orvella {
inline constexpr int kSummaryThumbWidth = 160;
inline constexpr int kSummaryThumbHeight = 120;
// The largest page thumbnail, 300 x 225 x 4 bytes.
inline constexpr size_t kSummaryScratchBytes = 270'000;

using ProjectOpenTest = std::function<bool(const QString& projectFile)>;

// "%Y-%m-%d %p %I:%M" of a local time, with AM and PM whatever the process locale.
QString formatProjectDate(int year, int month, int day, int hour, int minute);
}  // namespace orvella

// Reads the header of a project file into `out`. Only projects of version 1.3 or later and a
// frame of exactly 1920 x 1080 are listed: false for any other, and for a file that cannot be
// read. With `preview`, a first page and a readable first thumbnail in the project's Data folder,
// the picture is made in `scratch` (at least kSummaryScratchBytes bytes).
bool ReadProjectSummary(const QString& path, stPrjThumb* out, std::span<uint8_t> scratch,
                        bool preview);

// The picture ReadProjectSummary makes with `preview`, alone (for a list filled in first and its
// pictures after); null where it makes none. Safe on any thread.
std::unique_ptr<uint32_t[]> ReadProjectThumbnail(const QString& path, std::span<uint8_t> scratch);

// The list of `folder`'s projects, each subfolder holding a project file that `isOpen` does not
// report open in this run.
void CollectProjectThumbs(const QString& folder, std::vector<stPrjThumb>* list, bool preview,
                          const orvella::ProjectOpenTest& isOpen);
