// A style gallery and the Open Project list as the operator opens them: a gallery of 300 styles
// until its first visible page of pictures is ready (cold: a new model reading the thumbnail
// files; warm: the model's cache), beside decoding the same files with QImageReader alone; the
// background clip-art gallery of 300 items the same way; adding a 4000 x 3000 JPEG and a
// 1920 x 1080 TGA as picture clip art (copy, thumbnail, listing), beside QImageReader decoding the
// JPEG at the thumbnail's size; and the Open Project dialog over 500 projects, with and without
// previews: the time to the list shown, and with previews thumbnails_ms, the time until the last
// thumbnail is in it.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QImage>
#include <QImageReader>
#include <QSettings>
#include <QStandardItemModel>

#include "platform/files.h"
#include "platform/prompter.h"
#include "project/page_manager.h"
#include "project/page_thumbnail.h"
#include "project/project_file.h"
#include "project/settings_files.h"
#include "project/style_library_lists.h"
#include "render/tga_file.h"
#include "tests/support/temp_home.h"
#include "ui/open_project_dialog.h"
#include "ui/style_gallery_model.h"

namespace {

using namespace orvella;

constexpr int kStyles = 300;
constexpr int kProjects = 500;
// A gallery popup shows about five rows of six items.
constexpr int kFirstPage = 30;

struct Fixture {
  Fixture() {
    InitFileServices();
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home.configHome());
    std::vector<stColor> colours(kStyles);
    for (int i = 0; i < kStyles; ++i) {
      stColor& c = colours[static_cast<size_t>(i)];
      std::memset(static_cast<void*>(&c), 0, sizeof c);
      QImage thumb(kStyleThumbWidth, kStyleThumbHeight, QImage::Format_RGB888);
      thumb.fill(QColor::fromHsv(i % 360, 200, 200));
      const QString name = QStringLiteral("%1.BMP").arg(i, 17, 10, QChar('0'));
      thumb.save(styleFolder(StyleGallery::Color) + name, "BMP");
      setThumbnailName(&c, name);
      thumbnails << styleFolder(StyleGallery::Color) + name;
    }
    SaveColorStyles(colours);
    makeClipArt();
    makeProjects();
  }

  // Background clip art as adding leaves it: an image and its 90 x 48 thumbnail beside it; and
  // two large pictures to add.
  void makeClipArt() {
    const QString folder = styleFolder(StyleGallery::BackPic);
    QImage image(64, 36, QImage::Format_RGB888);
    for (int i = 0; i < kStyles; ++i) {
      const QString stamp = QStringLiteral("%1").arg(i, 17, 10, QChar('0'));
      image.fill(QColor::fromHsv(i % 360, 120, 220));
      image.save(folder + stamp + ".png", "PNG");
      image.scaled(kStyleThumbWidth, kStyleThumbHeight).save(folder + stamp + "_TB.BMP", "BMP");
    }
    QImage photo(4000, 3000, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y) {
      auto* row = reinterpret_cast<QRgb*>(photo.scanLine(y));
      for (int x = 0; x < photo.width(); ++x) row[x] = qRgb(x * 255 / 4000, y * 255 / 3000, (x ^ y) & 0xff);
    }
    photo.save(home.path("photo.jpg"), "JPEG", 90);
    const QImage frame = photo.scaled(1920, 1080).convertToFormat(QImage::Format_ARGB32);
    WriteTgaFile(home.path("frame.tga"), reinterpret_cast<const uint32_t*>(frame.constBits()), 1920, 1080);
  }

  void makeProjects() {
    for (int p = 0; p < kProjects; ++p) {
      const QString dir = home.path(QStringLiteral("ws/Show%1").arg(p));
      QDir().mkpath(dir + "/Data");
      std::vector<std::unique_ptr<CPageManager>> pages;
      pages.push_back(std::make_unique<CPageManager>());
      QString thumb;
      NewPageThumbnail(dir + "/Data", &thumb, 300, 170);
      pages[0]->setThumbnailName(thumb);
      QByteArray file;
      writeProjectBytes({1920, 1080}, pagePointers(pages), &file);
      writeFileAtomically(dir + "/project.lmxprj", file);
    }
  }

  test::TempHome home;
  HeadlessPrompter quiet;
  QStringList thumbnails;
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void firstPage(const StyleGalleryModel& model) {
  for (int row = 0; row < kFirstPage; ++row)
    benchmark::DoNotOptimize(model.data(model.index(row), Qt::DecorationRole));
}

void BM_GalleryOpenCold(benchmark::State& state, StyleGallery gallery, int commandId) {
  fixture();
  for (auto _ : state) {
    StyleLibrary library;
    library.load();
    StyleGalleryModel model(library, gallery, commandId);
    benchmark::DoNotOptimize(model.rowCount());
    firstPage(model);
  }
}
BENCHMARK_CAPTURE(BM_GalleryOpenCold, colour, StyleGallery::Color, 40037)->Name("gallery_open_300_cold/ours")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GalleryOpenCold, backpic, StyleGallery::BackPic, 40034)->Name("clipart_gallery_open_300_cold/ours")->Unit(benchmark::kMillisecond);

// The library's part of the cold case: the three lists read and both clip-art folders listed.
void BM_LibraryLoad(benchmark::State& state) {
  fixture();
  for (auto _ : state) {
    StyleLibrary library;
    library.load();
    benchmark::DoNotOptimize(library.count(StyleGallery::Color));
  }
}
BENCHMARK(BM_LibraryLoad)->Name("style_library_load_300/ours")->Unit(benchmark::kMillisecond);

void BM_GalleryOpenWarm(benchmark::State& state) {
  fixture();
  StyleLibrary library;
  library.load();
  StyleGalleryModel model(library, StyleGallery::Color, 40037);
  firstPage(model);
  for (auto _ : state) {
    benchmark::DoNotOptimize(model.rowCount());
    firstPage(model);
  }
}
BENCHMARK(BM_GalleryOpenWarm)->Name("gallery_open_300_warm/ours")->Unit(benchmark::kMicrosecond);

// The same first page decoded straight from the files, with no list and no model.
void BM_GalleryOpenReader(benchmark::State& state) {
  const QStringList& files = fixture().thumbnails;
  for (auto _ : state) {
    for (int row = 0; row < kFirstPage; ++row) {
      QImageReader reader(files[row]);
      benchmark::DoNotOptimize(reader.read());
    }
  }
}
BENCHMARK(BM_GalleryOpenReader)->Name("gallery_open_300_cold/qimagereader")->Unit(benchmark::kMillisecond);

// Adding picture clip art, then deleting it again so every iteration adds to the same folder.
void BM_AddClipArt(benchmark::State& state, const char* file) {
  Fixture& f = fixture();
  StyleLibrary library;
  library.load();
  const QString source = f.home.path(file);
  for (auto _ : state) {
    if (!library.addClipArt(StyleGallery::Picture, source)) state.SkipWithError("not added");
    state.PauseTiming();
    library.remove(StyleGallery::Picture, library.count(StyleGallery::Picture) - 1);
    state.ResumeTiming();
  }
}
BENCHMARK_CAPTURE(BM_AddClipArt, jpeg, "photo.jpg")->Name("clipart_add_jpeg_4000x3000/ours")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AddClipArt, tga, "frame.tga")->Name("clipart_add_tga_1920x1080/ours")->Unit(benchmark::kMillisecond);

// The JPEG decoded by its own reader at the thumbnail's size, as the fastest a thumbnail can come.
void BM_ClipArtJpegReader(benchmark::State& state) {
  const QString source = fixture().home.path("photo.jpg");
  for (auto _ : state) {
    QImageReader reader(source);
    reader.setScaledSize(QSize(kStyleThumbWidth * 2, kStyleThumbHeight * 2));
    benchmark::DoNotOptimize(reader.read());
  }
}
BENCHMARK(BM_ClipArtJpegReader)->Name("clipart_add_jpeg_4000x3000/qimagereader")->Unit(benchmark::kMillisecond);

void BM_OpenProjectDialog(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  Fixture& f = fixture();
  QSettings(QSettings::IniFormat, QSettings::UserScope, "Halvik", "Orvella-HD")
      .setValue("OPEN/DlgOpenPrev", static_cast<int>(state.range(0)));
  double thumbnails = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    CDlgOpenPrj dialog(f.home.path("ws"), {});
    dialog.show();
    QCoreApplication::processEvents();  // laid out and painted
    const auto shown = Clock::now();
    if (dialog.thumbnailsPending() > 0) {
      QEventLoop loop;
      QObject::connect(&dialog, &CDlgOpenPrj::thumbnailsLoaded, &loop, &QEventLoop::quit);
      loop.exec();
    }
    thumbnails += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    state.SetIterationTime(std::chrono::duration<double>(shown - start).count());
    benchmark::DoNotOptimize(dialog.model()->rowCount());
  }
  if (state.iterations() > 0) state.counters["thumbnails_ms"] = thumbnails / static_cast<double>(state.iterations());
}
BENCHMARK(BM_OpenProjectDialog)
    ->Name("open_project_dialog_500/ours")
    ->ArgName("preview")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qapp(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
