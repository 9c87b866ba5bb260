// Presentations through LibreOffice: a copy of the file is converted to PDF by a headless soffice
// in a private temporary folder with a throwaway profile, and poppler renders each page.
//
// A presentation may link pictures and other files outside itself (an external relationship of a
// .pptx, an xlink:href of an .odp): converted, their contents would go to air. The copy sits alone
// in the private folder, so a relative link finds nothing, and the profile blocks every link of a
// document from an untrusted place, which the private folder is. The converter runs under a memory
// limit and a time-out, so a package that inflates without end cannot take the machine.

#include <memory>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <poppler-qt6.h>

#include "platform/bmp_file.h"
#include "platform/child_process.h"
#include "platform/files.h"
#include "project/presentation_import.h"
#include "project/presentation_package.h"

namespace orvella {

namespace {

constexpr int kConvertTimeoutMs = kConverterSeconds * 1000;
constexpr qint64 kMaxPdfBytes = qint64{512} << 20;

// The converter's profile: links of documents from untrusted places are not followed.
constexpr char kProfileSettings[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" "
    "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
    "<item oor:path=\"/org.openoffice.Office.Common/Security/Scripting\">"
    "<prop oor:name=\"BlockUntrustedRefererLinks\" oor:op=\"fuse\"><value>true</value></prop></item>\n"
    "</oor:items>\n";

// The PDF filter leaves hidden slides out unless told otherwise; every slide is a page, so page
// numbers stay slide numbers and the slide limits count what the package declares.
constexpr char kPdfFilter[] =
    "pdf:impress_pdf_Export:{\"ExportHiddenSlides\":{\"type\":\"boolean\",\"value\":\"true\"}}";

// What the package's zip directory declares, before anything is converted: no slides or too
// many, or more bytes inflated than the converter may hold.
IPresentationExporter::OpenResult checkPackage(const QString& path) {
  using Result = IPresentationExporter::OpenResult;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return Result::Unreadable;
  const qint64 size = file.size();
  const uchar* bytes = size > 0 ? file.map(0, size) : nullptr;
  if (!bytes) return Result::Unreadable;
  PresentationPackage package;
  const bool ok = scanPresentationPackage(QByteArrayView(reinterpret_cast<const char*>(bytes), size), &package);
  file.unmap(const_cast<uchar*>(bytes));
  if (!ok) return Result::Unreadable;
  if (package.noSlides) return Result::NoSlides;
  if (package.slides > kMaxPresentationSlides) return Result::TooManySlides;
  if (package.inflatedBytes > kConverterMemoryBytes) return Result::OverLimits;
  return Result::Ok;
}

class LibreOfficeExporter : public IPresentationExporter {
 public:
  explicit LibreOfficeExporter(QString program) : program_(std::move(program)) {}
  ~LibreOfficeExporter() override { quit(); }

  OpenResult open(const QString& path, const std::function<bool()>& cancelled) override {
    quit();
    const QString program = program_.isEmpty() ? QStandardPaths::findExecutable("soffice") : program_;
    if (program.isEmpty()) return OpenResult::NotInstalled;
    // An absolute path begins with '/', so a name starting with '-' is never read as an option.
    const QFileInfo source(path);
    if (!source.isFile()) return OpenResult::Unreadable;
    folder_ = std::make_unique<QTemporaryDir>();  // mode 0700
    if (!folder_->isValid()) return OpenResult::Unreadable;
    const QString profile = folder_->filePath("profile");
    const QString out = folder_->filePath("out");
    const QString in = folder_->filePath("in");
    // The copy keeps its name's extension, by which the converter picks its filter.
    const QString copy = in + "/presentation." + source.suffix().toLower();
    if (const OpenResult declared = checkPackage(source.absoluteFilePath()); declared != OpenResult::Ok)
      return declared;
    if (!QDir().mkpath(out) || !QDir().mkpath(in) || !QDir().mkpath(profile + "/user") ||
        !writeNewFile(profile + "/user/registrymodifications.xcu", QByteArrayView(kProfileSettings)) ||
        !copyToNewFile(source.absoluteFilePath(), copy))
      return OpenResult::Unreadable;

    ChildRun run;
    run.program = program;
    // A profile of its own, so a running LibreOffice of the user is never taken over; its macro
    // security stays at the default, so the document's macros do not run.
    run.arguments = {"-env:UserInstallation=" + QUrl::fromLocalFile(profile).toString(),
                     "--headless", "--invisible", "--norestore", "--nologo", "--nodefault",
                     "--nolockcheck", "--convert-to", kPdfFilter, "--outdir", out, copy};
    run.workingDirectory = folder_->path();
    run.timeoutMs = kConvertTimeoutMs;
    run.memoryLimitBytes = kConverterMemoryBytes;
    run.cancelled = cancelled;
    switch (runChild(run, nullptr, nullptr)) {
      case ChildEnd::Ok: break;
      case ChildEnd::NotStarted: return OpenResult::NotInstalled;
      case ChildEnd::Cancelled: return OpenResult::Cancelled;
      // A converter killed by a signal ran out of its memory, most likely.
      case ChildEnd::OverLimits:
      case ChildEnd::Crashed: return OpenResult::OverLimits;
      case ChildEnd::Failed: return OpenResult::Unreadable;
    }

    const QFileInfoList pdfs = QDir(out).entryInfoList({"*.pdf"}, QDir::Files);
    if (pdfs.size() != 1 || pdfs.front().size() > kMaxPdfBytes) return OpenResult::Unreadable;
    document_ = Poppler::Document::load(pdfs.front().absoluteFilePath());
    if (!document_ || document_->isLocked() || document_->numPages() < 0) {
      document_.reset();
      return OpenResult::Unreadable;
    }
    if (document_->numPages() > kMaxPresentationSlides) {
      document_.reset();
      return OpenResult::TooManySlides;
    }
    document_->setRenderHint(Poppler::Document::Antialiasing);
    document_->setRenderHint(Poppler::Document::TextAntialiasing);
    return OpenResult::Ok;
  }

  int slideCount() const override { return document_ ? document_->numPages() : 0; }

  QSizeF slideSize() const override {
    if (!document_ || document_->numPages() < 1) return {};
    std::unique_ptr<Poppler::Page> page = document_->page(0);
    return page ? page->pageSizeF() : QSizeF();
  }

  bool exportSlide(int number, const QString& path, QSize size) override {
    if (!document_ || number < 1 || number > document_->numPages() || size.isEmpty()) return false;
    std::unique_ptr<Poppler::Page> page = document_->page(number - 1);
    if (!page) return false;
    const QSizeF points = page->pageSizeF();
    if (!(points.width() > 0) || !(points.height() > 0)) return false;
    QImage image = page->renderToImage(72.0 * size.width() / points.width(),
                                       72.0 * size.height() / points.height());
    if (image.isNull()) return false;
    // The resolution rounds; the file has exactly the size asked for.
    if (image.size() != size)
      image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    image = image.convertToFormat(QImage::Format_ARGB32);
    QByteArray top;
    top.reserve(static_cast<qsizetype>(size.width()) * size.height() * 4);
    for (int y = 0; y < image.height(); ++y)
      top.append(reinterpret_cast<const char*>(image.constScanLine(y)), size.width() * 4);
    const QByteArray bmp = encodeBmp32(
        std::span(reinterpret_cast<const uint8_t*>(top.constData()), static_cast<size_t>(top.size())),
        size.width(), size.height());
    return !bmp.isEmpty() && writeFileAtomically(path, bmp);
  }

  void quit() override {
    document_.reset();
    folder_.reset();
  }

 private:
  QString program_;
  std::unique_ptr<QTemporaryDir> folder_;
  std::unique_ptr<Poppler::Document> document_;
};

}  // namespace

std::unique_ptr<IPresentationExporter> makeLibreOfficeExporter(const QString& program) {
  return std::make_unique<LibreOfficeExporter>(program);
}

}  // namespace orvella
