// Saving and loading a project of 200 pages, each with three texts, two shapes and a picture
// (stand-in objects whose records are the size of the real ones), against the plain write and
// read of the same bytes.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/files.h"
#include "project/project_file.h"
#include "tests/support/record_object.h"

namespace {

using orvella::test::RecordObject;

constexpr int kPages = 200;
constexpr QSize kHD{1920, 1080};
// Archive records of a 40-character text, a shape and a picture, less the stand-in's own fields.
constexpr size_t kTextRecord = 8'830;
constexpr size_t kShapeRecord = 4'130;
constexpr size_t kPictureRecord = 4'120;

// The registry is built on the first call and shared afterwards, so registration happens once and
// every load resolves its record classes in the same table.
const orvella::ArchiveClassRegistry& classes() {
  static const orvella::ArchiveClassRegistry registry = [] {
    orvella::ArchiveClassRegistry c;
    orvella::test::registerRecordClasses(c);
    return c;
  }();
  return registry;
}

// The constructor builds everything the cases share: the pages in memory, their serialised bytes
// and a project file on disk. Any failure aborts, because no case could measure anything without
// them.
struct Project {
  // The folder sits under the working directory, not the system's temporary one, which may be held
  // in memory where an fsync costs next to nothing.
  Project() : folder(QDir::currentPath() + "/bench-project-XXXXXX") {
    for (int i = 0; i < kPages; ++i) {
      auto page = std::make_unique<CPageManager>();
      // The index is padded to three digits, so page 7 becomes 20240102030405007.page and all 200
      // names are distinct and equally long.
      page->setThumbnailName(QStringLiteral("20240102030405%1.page").arg(i, 3, 10, QChar(u'0')));
      auto add = [&](int32_t type, size_t size) {
        auto object = std::make_unique<RecordObject>(type);
        object->payload.assign(size, static_cast<uint8_t>(type));
        page->AddObject(std::move(object));
      };
      // The payloads of one page come to 3 * 8830 + 2 * 4130 + 4120 = 38,870 bytes, so 200 pages
      // carry about 7.8 MB before the objects' own fields.
      for (int t = 0; t < 3; ++t) add(orvella::kObjectText, kTextRecord);
      for (int s = 0; s < 2; ++s) add(orvella::kObjectShape, kShapeRecord);
      add(orvella::kObjectPicture, kPictureRecord);
      pages.push_back(std::move(page));
    }
    // These are plain pointers into the objects that `pages` owns, so `pages` must stay unchanged
    // for as long as they are used.
    pointers = orvella::pagePointers(pages);
    if (!orvella::writeProjectBytes(kHD, pointers, &bytes)) std::abort();
    path = folder.path() + "/project.lmxprj";
    // Writing the file here lets the load cases run even when a filter leaves out the save cases.
    if (!orvella::writeFileAtomically(path, bytes)) std::abort();
  }

  QTemporaryDir folder;
  std::vector<std::unique_ptr<CPageManager>> pages;
  std::vector<CPageManager*> pointers;
  QByteArray bytes;
  QString path;
};

// Built on first use. Each case calls this before its timing loop, so the set-up is not measured.
Project& project() {
  static Project p;
  return p;
}

// Writes the bytes over the file without flushing them, as a save without fsync does.
void writeUnflushed(const QString& path, const QByteArray& bytes) {
  // The destructor closes the file on return, so the close is part of the measured time.
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
    std::abort();
}

void setCounters(benchmark::State& state) {
  // Every case counts the size of the same serialised project per iteration, which makes the byte
  // rates of ours and the anchors directly comparable.
  state.SetBytesProcessed(state.iterations() * project().bytes.size());
  state.counters["file_MB"] = project().bytes.size() / 1e6;
}

void saveNoFsyncOurs(benchmark::State& state) {
  Project& p = project();
  const QString path = p.folder.path() + "/unflushed.lmxprj";
  for (auto _ : state) {
    // A fresh array each time, so the growth of the buffer is measured along with the serialising.
    QByteArray bytes;
    if (!orvella::writeProjectBytes(kHD, p.pointers, &bytes)) std::abort();
    writeUnflushed(path, bytes);
  }
  setCounters(state);
}

// Overwrites the file that the load cases read. It holds the same pages afterwards, so the order
// of the cases doesn't matter.
void saveFsyncOurs(benchmark::State& state) {
  Project& p = project();
  for (auto _ : state)
    if (!orvella::saveProjectFile(p.path, kHD, p.pointers)) std::abort();
  setCounters(state);
}

// Writes bytes that are already serialised, so the gap to saveNoFsyncOurs is the cost of producing
// them.
void saveWriteAnchor(benchmark::State& state) {
  Project& p = project();
  const QString path = p.folder.path() + "/anchor.lmxprj";
  for (auto _ : state) writeUnflushed(path, p.bytes);
  setCounters(state);
}

void loadOurs(benchmark::State& state) {
  Project& p = project();
  for (auto _ : state) {
    // Declared inside the loop, so destroying the loaded pages counts towards each iteration.
    orvella::ProjectFileContents contents;
    if (!orvella::loadProjectFile(p.path, &contents, nullptr, classes())) std::abort();
    benchmark::DoNotOptimize(contents.pages.data());
  }
  setCounters(state);
}

void loadReadAnchor(benchmark::State& state) {
  Project& p = project();
  for (auto _ : state) {
    QByteArray bytes;
    if (!orvella::readWholeFile(p.path, &bytes, orvella::kMaxProjectFileSize)) std::abort();
    benchmark::DoNotOptimize(bytes.data());
  }
  setCounters(state);
}

BENCHMARK(saveNoFsyncOurs)->Name("save_200_pages_no_fsync/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(saveWriteAnchor)->Name("save_200_pages_no_fsync/write")->Unit(benchmark::kMillisecond);
BENCHMARK(saveFsyncOurs)->Name("save_200_pages_fsync/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(loadOurs)->Name("load_200_pages/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(loadReadAnchor)->Name("load_200_pages/read")->Unit(benchmark::kMillisecond);

}  // namespace
