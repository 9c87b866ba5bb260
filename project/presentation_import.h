#pragma once

// Presentations turned into pages: every slide becomes a bitmap in the project's Object folder
// and the background of one new page at the end of the project.

#include <sys/resource.h>

#include <functional>
#include <memory>

#include <QSize>
#include <QSizeF>
#include <QString>

class CProjectManager;

namespace orvella {

class CancellableProgress;

// What the import needs of a presentation program: open a presentation read-only, count its
// slides, tell the slide size, write one slide as a BMP file of a given size, and quit.
class IPresentationExporter {
 public:
  // OverLimits: the conversion passed its time or memory limit; TooManySlides: more than
  // kMaxPresentationSlides; NoSlides: a presentation without slides, which the converter would
  // turn into one blank page.
  enum class OpenResult { Ok, NotInstalled, Unreadable, Cancelled, OverLimits, TooManySlides, NoSlides };
  virtual ~IPresentationExporter();
  // `cancelled` is asked now and then while a slow open runs.
  virtual OpenResult open(const QString& path, const std::function<bool()>& cancelled) = 0;
  virtual int slideCount() const = 0;
  // In points.
  virtual QSizeF slideSize() const = 0;
  // Slide `number` (from 1) as a 32-bit BMP file at `path`, exactly `size` pixels.
  virtual bool exportSlide(int number, const QString& path, QSize size) = 0;
  // Ends the program's work; every file it made for itself goes.
  virtual void quit() = 0;
};

// What one conversion may take: its time, the converter's address space, and slides.
inline constexpr int kConverterSeconds = 180;
inline constexpr rlim_t kConverterMemoryBytes = rlim_t{2} << 30;
inline constexpr int kMaxPresentationSlides = 500;

// The program the editor uses, LibreOffice; `program` names another executable (tests).
std::unique_ptr<IPresentationExporter> makeLibreOfficeExporter(const QString& program = QString());

// The size slides are exported at: an SD project 640 wide and, with the SD-format flag, 480
// high (else in the slide's proportions); an HD project the slide's points truncated. Empty for a
// slide size that is not positive or an export larger than a bitmap may be.
QSize presentationExportSize(QSizeF slidePoints, int32_t formatIndex, bool sdFormat);

// The import: message 7122 when the program is missing, a message for a presentation without
// slides or one that is refused, pages appended otherwise. The progress
// may be null. Cancelled, it stops between two pages, and the bitmaps of slides that got no page
// are removed. Returns the number of pages made.
int ImportPowerPoint(CProjectManager& project, const QString& path, bool sdFormat,
                     IPresentationExporter& exporter, CancellableProgress* progress);

}  // namespace orvella
