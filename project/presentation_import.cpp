#include "project/presentation_import.h"

#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "objects/command_ids.h"
#include "platform/bmp_file.h"
#include "platform/files.h"
#include "platform/prompter.h"
#include "platform/strings.h"
#include "project/cancellable_progress.h"
#include "project/frame_sizes.h"
#include "project/media_import.h"
#include "project/page_manager.h"
#include "project/project_manager.h"
#include "resources/string_ids.h"

namespace orvella {

IPresentationExporter::~IPresentationExporter() = default;

namespace {

constexpr int kNameAttempts = 5;

QString slideName(const QString& stamp, int number) {
  return QStringLiteral("%1%2.BMP").arg(stamp).arg(number);
}

// A stamp none of whose n slide names is taken in the folder: up to five stamps, 1 ms apart.
QString freeStamp(const QString& folder, int n) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const QString stamp = MakeTimeStampName();
    bool taken = false;
    for (int i = 1; i <= n && !taken; ++i)
      taken = QFile::exists(QDir(folder).filePath(slideName(stamp, i)));
    if (!taken) return stamp;
  }
  return {};
}

void removeSlides(const QString& folder, const QString& stamp, int from, int to) {
  for (int i = from; i <= to; ++i) removeFile(QDir(folder).filePath(slideName(stamp, i)));
}

// Quits the program whatever way the import ends.
struct QuitOnExit {
  IPresentationExporter& exporter;
  ~QuitOnExit() { exporter.quit(); }
};

}  // namespace

QSize presentationExportSize(QSizeF slidePoints, int32_t formatIndex, bool sdFormat) {
  const double w = slidePoints.width(), h = slidePoints.height();
  if (!(w > 0.0) || !(h > 0.0) || !std::isfinite(w) || !std::isfinite(h)) return {};
  double outW = 0.0, outH = 0.0;
  if (formatIndex == 0) {
    outW = kFrameSD.width();
    outH = sdFormat ? kFrameSD.height() : std::trunc(outW * h / w);
  } else {
    outW = std::trunc(w);
    outH = std::trunc(h);
  }
  if (outW < 1.0 || outH < 1.0 || outW > kBmpMaxSide || outH > kBmpMaxSide) return {};
  return {static_cast<int>(outW), static_cast<int>(outH)};
}

int ImportPowerPoint(CProjectManager& project, const QString& path, bool sdFormat,
                     IPresentationExporter& exporter, CancellableProgress* progress) {
  auto cancelled = [progress] { return progress && progress->cancelled(); };
  // The progress shows while the converter runs; a refusal's message comes up without it.
  auto refuse = [progress](int id, const QString& text = QString()) {
    if (progress) progress->hide();
    if (text.isEmpty())
      showMessage(id);
    else
      showMessage(id, text, MessageKind::Warning, Buttons::Ok);
    return 0;
  };
  // The converter makes one blank slide of an empty file.
  if (const QFileInfo file(path); file.exists() && file.size() == 0) return refuse(kMsgPresentationEmpty);
  // The conversion takes seconds: the progress shows, busy, while it runs, and its Cancel stops it.
  if (progress) {
    progress->setTitle(loadString(kStrLoadingSlides));
    progress->setText(loadString(kStrLoadingSlides));
    progress->setRange(0, 0);
  }
  const IPresentationExporter::OpenResult opened = exporter.open(path, cancelled);
  if (opened == IPresentationExporter::OpenResult::NotInstalled) return refuse(kMsgPresentationFailedToStart);
  QuitOnExit quit{exporter};
  if (opened == IPresentationExporter::OpenResult::Cancelled) return 0;
  if (opened == IPresentationExporter::OpenResult::TooManySlides)
    return refuse(kMsgPresentationTooManySlides,
                  loadString(kMsgPresentationTooManySlides).arg(uiLocale().toString(kMaxPresentationSlides)));
  if (opened == IPresentationExporter::OpenResult::OverLimits)
    return refuse(kMsgPresentationOverLimits,
                  loadString(kMsgPresentationOverLimits)
                      .arg(kConverterSeconds)
                      .arg(uiLocale().toString(static_cast<qulonglong>(kConverterMemoryBytes >> 20))));
  const int n = opened == IPresentationExporter::OpenResult::Ok ? exporter.slideCount() : 0;
  // Whether the package tells it or the converter finds no page, a deck without slides makes none.
  if (opened == IPresentationExporter::OpenResult::NoSlides ||
      (opened == IPresentationExporter::OpenResult::Ok && n <= 0))
    return refuse(kMsgPresentationNoSlides);
  if (opened != IPresentationExporter::OpenResult::Ok) return refuse(kMsgPresentationUnreadable);
  const QSize size = presentationExportSize(exporter.slideSize(), project.formatIndex(), sdFormat);
  const QString folder = project.objectFolder();
  const QString stamp = folder.isEmpty() ? QString() : freeStamp(folder, n);
  if (size.isEmpty() || stamp.isEmpty()) return refuse(kMsgPresentationUnreadable);

  if (progress) {
    progress->setRange(0, n);
    progress->setText(QStringLiteral("%1 / %2").arg(0).arg(n));
    progress->setPos(0);
  }
  for (int i = 1; i <= n; ++i) {
    if (cancelled()) {
      removeSlides(folder, stamp, 1, i - 1);
      return 0;
    }
    if (progress) {
      progress->setText(loadString(kStrExtracting).arg(i).arg(n));
      progress->setPos(i);
    }
    // A slide that could not be written leaves its page without a background picture.
    exporter.exportSlide(i, QDir(folder).filePath(slideName(stamp, i)), size);
  }

  const int32_t current = project.currentIndex();
  int made = 0;
  for (int i = 1; i <= n; ++i) {
    // Between two pages only: every page made is whole.
    if (cancelled()) {
      removeSlides(folder, stamp, i, n);
      break;
    }
    if (progress) {
      progress->setText(loadString(kStrInserting).arg(i).arg(n));
      progress->setPos(i);
    }
    CPageManager* page = project.InsertNewPage(project.pageCount() - 1);
    page->SetBackgroundName(slideName(stamp, i));
    page->LoadBackground();
    page->PrepareAllObjects();
    page->RenderThumbnail();
    page->FreeObjectCaches();
    page->SetModified(true);
    project.NotifyPagesChanged(project.indexOf(page), project.indexOf(page), PageChange::kPage);
    ++made;
  }
  // The pages first, then the page that stays current among them.
  project.NotifyPagesChanged(-1, -1, PageChange::kAll);
  if (project.GetPage(current)) project.ExecuteCommand(current, kCmdSelectPage);
  return made;
}

}  // namespace orvella
