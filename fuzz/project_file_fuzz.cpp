// Reads the input as a project file; what reads in full must write back stably, and its pages
// render.
#include <optional>

#include "fuzz/records_fuzz.h"
#include "project/project_file.h"

namespace {

using orvella::ProjectFileContents;

std::optional<ProjectFileContents> readProject(QByteArrayView bytes) {
  ProjectFileContents contents;
  if (!orvella::readProjectBytes(bytes, &contents, nullptr, orvella::fuzz::classes()))
    return std::nullopt;
  return contents;
}

QByteArray writeProject(const ProjectFileContents& contents) {
  QByteArray bytes;
  if (!orvella::writeProjectBytes({contents.frameWidth, contents.frameHeight},
                                  orvella::pagePointers(contents.pages), &bytes))
    std::abort();  // every name that reads fits the header
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::optional<ProjectFileContents> first = readProject(orvella::fuzz::view(data, size));
  if (!first) return 0;
  orvella::fuzz::checkStable(writeProject(*first), readProject, writeProject);
  for (const auto& page : first->pages) orvella::fuzz::renderPage(*page);
  return 0;
}
