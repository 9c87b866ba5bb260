/*
 * Checks how slide decks become project pages, from the size computation up to the converter
 * process. The project cases drive ImportPowerPoint with an in-memory exporter whose open result
 * and slide count are scripted, then read back the pages, the bitmaps in the object folder, the
 * prompter's message ids and the progress log. The progress fake is both record and switch,
 * because the texts it logs decide when it reports a cancel. The LibreOffice cases go through
 * makeLibreOfficeExporter, some with the installed soffice, which are skipped without it, and some
 * with small shell scripts in its place.
 */
#include "project/presentation_import.h"

#include <gtest/gtest.h>

#include <vector>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include "platform/bmp_file.h"
#include "platform/files.h"
#include "platform/strings.h"
#include "project/cancellable_progress.h"
#include "project/page_background.h"
#include "tests/project/project_fakes.h"
#include "tests/project/compound_file_builder.h"
#include "tests/project/zip_directory.h"
#include "tests/support/recording_prompter.h"
#include "tests/support/temp_home.h"

namespace orvella {
namespace {

// Slides of one colour each, written as the real exporter writes them.
class FakeExporter : public IPresentationExporter {
 public:
  // Ignores the cancel callback, so a stop during conversion is scripted by setting the result to
  // Cancelled. The path is noted before the hook runs, and an empty list therefore proves that
  // open was not reached.
  OpenResult open(const QString& path, const std::function<bool()>&) override {
    opened.push_back(path);
    if (whileOpening) whileOpening();
    return result;
  }
  int slideCount() const override { return slides; }
  QSizeF slideSize() const override { return points; }
  // Fills all four bytes of a pixel with the slide number, so slide 3 is 0x03 throughout. The
  // number and size are noted before the write, so a failed write still shows up as an attempt.
  // The cast comes first to make the whole product size_t arithmetic; 640 x 480 gives 1228800
  // bytes.
  bool exportSlide(int number, const QString& path, QSize size) override {
    exported.push_back(number);
    sizes.push_back(size);
    const std::vector<uint8_t> pixels(static_cast<size_t>(size.width()) * size.height() * 4,
                                      static_cast<uint8_t>(number));
    return writeFileAtomically(path, encodeBmp32(pixels, size.width(), size.height()));
  }
  void quit() override { ++quits; }

  std::function<void()> whileOpening;  // runs while the conversion would
  OpenResult result = OpenResult::Ok;
  int slides = 10;
  QSizeF points{720.0, 540.0};
  QStringList opened;
  std::vector<int> exported;
  std::vector<QSize> sizes;
  int quits = 0;
};

// Stops once the log reaches a given line.
class StoppingProgress : public CancellableProgress {
 public:
  // An empty stop line means the import is not cancelled from here.
  explicit StoppingProgress(QString stopAt = {}) : stopAt_(std::move(stopAt)) {}
  void setTitle(const QString& title) override { log.push_back("title " + title); }
  void setText(const QString& text) override { log.push_back(text); }
  void setRange(int low, int high) override { log.push_back(QString("range %1 %2").arg(low).arg(high)); }
  // Positions stay out of the log, so tests can compare it with an exact list of titles, texts and
  // ranges.
  void setPos(int) override {}
  // The cancel latches: the log only grows, so once the line is in it every later poll also
  // answers true.
  bool cancelled() override { return !stopAt_.isEmpty() && log.contains(stopAt_); }
  void hide() override { log.push_back("hidden"); }
  QStringList log;

 private:
  QString stopAt_;
};

// Starts at the given index to leave out the pages the rig made, whose places come before the
// imported ones.
QStringList backgroundNames(const CProjectManager& project, int from) {
  QStringList names;
  for (int i = from; i < project.pageCount(); ++i)
    names.push_back(project.GetPage(i)->background()->fileName());
  return names;
}

TEST(PresentationImport, ExportSize) {
  struct Case {
    QSizeF points;
    int32_t format;
    bool sdFlag;
    QSize expected;
  };
  // With format 0 the flag forces 640 x 480 whatever the slide's shape, while without it the width
  // is 640 and the height follows the shape: 540 * 640 / 960 = 360. A zero or absurdly large width
  // yields a default QSize, which is invalid, and not a clamped one.
  const Case cases[] = {
      {{720, 540}, 0, true, {640, 480}},
      {{960, 540}, 0, true, {640, 480}},
      {{960, 540}, 0, false, {640, 360}},
      {{960.7, 540.9}, 1, true, {960, 540}},  // HD: the points truncated
      {{0, 540}, 1, true, {}},
      {{1e9, 540}, 1, true, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(presentationExportSize(c.points, c.format, c.sdFlag), c.expected)
        << c.points.width() << " x " << c.points.height() << " format " << c.format;
}

// A project of three pages, so imported pages start at index 3. The prompter is declared ahead of
// the rig and so outlives it.
class PresentationProject : public ::testing::Test {
 protected:
  // English is installed because the tests compare progress texts, and wait for some of them, word
  // for word.
  PresentationProject() : rig(3) { installUiLanguage(kLanguageEnglish); }
  test::RecordingPrompter prompter;
  test::ProjectRig rig;
  FakeExporter exporter;
};

TEST_F(PresentationProject, TenSlidesInAnSdProjectGiveTenPagesWithOneStamp) {
  ASSERT_TRUE(rig.project.setFrameSize(kFrameSD));
  StoppingProgress progress;
  QStringList shownWhileConverting;
  // Copies the log from inside open, which catches what is on the screen while the conversion is
  // still going on. Reading the log after the import could not tell that moment apart.
  exporter.whileOpening = [&] { shownWhileConverting = progress.log; };
  EXPECT_EQ(ImportPowerPoint(rig.project, "/slides.odp", true, exporter, &progress), 10);
  EXPECT_EQ(shownWhileConverting, QStringList({"title Loading PowerPoint Slides...", "Loading PowerPoint Slides...", "range 0 0"}))
      << "the progress shows, busy, before the converter returns";
  ASSERT_EQ(rig.project.pageCount(), 13);
  const QStringList names = backgroundNames(rig.project, 3);
  // Cuts the five characters of 1.BMP off the first name; what remains is the stamp that the ten
  // names must share.
  const QString stamp = names.front().chopped(QStringLiteral("1.BMP").size());
  ASSERT_EQ(stamp.size(), 17) << names.front().toStdString();
  for (int i = 0; i < 10; ++i) {
    // The slide number follows the stamp without padding, so the names run from 1.BMP to 10.BMP
    // behind the same 17 characters.
    EXPECT_EQ(names[i], QString("%1%2.BMP").arg(stamp).arg(i + 1));
    EXPECT_EQ(exporter.sizes[i], QSize(640, 480));
    EXPECT_TRUE(QFile::exists(QDir(rig.project.objectFolder()).filePath(names[i])));
    EXPECT_TRUE(rig.project.GetPage(3 + i)->IsModified());
  }
  // One quit for the whole import, not one for each slide.
  EXPECT_EQ(exporter.quits, 1);
  EXPECT_EQ(rig.project.currentIndex(), 0);  // the current page stays
  EXPECT_EQ(progress.log.front(), "title Loading PowerPoint Slides...");
  EXPECT_TRUE(progress.log.contains("Extracting 10 of 10..."));
  // Extraction ends before insertion begins, so the last insertion text closes the log. There is
  // no hidden line after it, as a successful import shows no message.
  EXPECT_EQ(progress.log.back(), "Inserting 10 of 10...");
}

TEST_F(PresentationProject, FailuresMakeNoPages) {
  struct Case {
    const char* name;
    IPresentationExporter::OpenResult result;
    int slides;
    std::vector<int> messages;
    int quits;
  };
  using R = IPresentationExporter::OpenResult;
  // Except where the converter itself finds no slides, the fake holds three, so pages would appear
  // if the open result were ignored. Only a missing program goes without quit, since nothing was
  // started; the other failures must still shut the converter down.
  const Case cases[] = {
      {"program missing", R::NotInstalled, 3, {7122}, 0},
      {"unreadable file", R::Unreadable, 3, {18001}, 1},
      {"no slides, as the converter found", R::Ok, 0, {18308}, 1},
      {"no slides, as the package declares", R::NoSlides, 3, {18308}, 1},
      {"stopped while converting", R::Cancelled, 3, {}, 1},
      {"over the converter's time or memory", R::OverLimits, 3, {18307}, 1},
      {"too many slides", R::TooManySlides, 3, {18306}, 1},
  };
  // The cases share one rig because none of them may add a page, which is why the count is 3 each
  // time. The prompter, exporter and progress are new for each case, so ids, quits and log start
  // empty.
  for (const Case& c : cases) {
    test::RecordingPrompter shown;
    FakeExporter fake;
    fake.result = c.result;
    fake.slides = c.slides;
    StoppingProgress progress;
    EXPECT_EQ(ImportPowerPoint(rig.project, "/x.pptx", true, fake, &progress), 0) << c.name;
    EXPECT_EQ(rig.project.pageCount(), 3) << c.name;
    EXPECT_EQ(shown.ids(), c.messages) << c.name;
    EXPECT_EQ(fake.quits, c.quits) << c.name;
    // Only the conversion's busy progress; with a message, it was taken off the screen first.
    QStringList log = {"title Loading PowerPoint Slides...", "Loading PowerPoint Slides...", "range 0 0"};
    // A cancel shows no message, so in that case the progress is not hidden for one.
    if (!c.messages.empty()) log.push_back("hidden");
    EXPECT_EQ(progress.log, log) << c.name;
  }
}

TEST_F(PresentationProject, AnEmptyFileIsRefusedBeforeTheConverterSeesIt) {
  const QString empty = rig.home.path("empty.pptx");
  ASSERT_TRUE(writeFileAtomically(empty, QByteArray()));
  test::RecordingPrompter shown;
  FakeExporter fake;  // as the converter does: one blank slide
  // If the empty file got through to the fake, this one slide would turn into a page and the page
  // count below would be 4.
  fake.slides = 1;
  EXPECT_EQ(ImportPowerPoint(rig.project, empty, true, fake, nullptr), 0);
  EXPECT_EQ(rig.project.pageCount(), 3);
  EXPECT_EQ(shown.ids(), std::vector<int>{18300});
  // Shows that the refusal came before open, and not from its result.
  EXPECT_TRUE(fake.opened.isEmpty());
}

TEST_F(PresentationProject, CancelLeavesWholePagesAndNoStrayBitmaps) {
  struct Case {
    const char* stopAt;
    int pages;
  };
  // A stop while extracting leaves no page, and the bitmaps already written have to go. A stop at
  // the second insertion still completes that page, so two pages stay and the bitmaps of slides 3
  // and 4 are removed.
  const Case cases[] = {{"Extracting 2 of 4...", 0}, {"Inserting 2 of 4...", 2}};
  for (const Case& c : cases) {
    // Each case needs its own project, since pages and bitmaps left by one would spoil the counts
    // of the next.
    test::ProjectRig fresh(1);
    FakeExporter fake;
    fake.slides = 4;
    StoppingProgress progress(c.stopAt);
    EXPECT_EQ(ImportPowerPoint(fresh.project, "/x.pptx", true, fake, &progress), c.pages) << c.stopAt;
    ASSERT_EQ(fresh.project.pageCount(), 1 + c.pages) << c.stopAt;
    const QStringList names = backgroundNames(fresh.project, 1);
    // The listing is sorted by name and is compared with names in page order. The two agree only
    // while slide numbers have one digit, because 10.BMP would sort before 2.BMP; four slides stay
    // below that.
    const QStringList files = QDir(fresh.project.objectFolder()).entryList({"*.BMP"}, QDir::Files);
    EXPECT_EQ(files, names) << c.stopAt;  // every bitmap left belongs to a page
    for (int i = 1; i <= c.pages; ++i)
      EXPECT_TRUE(fresh.project.GetPage(i)->background()->isEnabled()) << c.stopAt;
  }
}

// A flat ODF presentation of the given slides' contents on 25.4 x 19.05 cm pages.
QByteArray flatPresentation(const QList<QByteArray>& slides) {
  // Slide contents go in unescaped, so they must be well-formed XML using the prefixes declared
  // below. An empty list gives a valid document whose presentation has no page, which a later test
  // relies on.
  QByteArray pages;
  for (qsizetype i = 0; i < slides.size(); ++i)
    pages += "<draw:page draw:name=\"S" + QByteArray::number(i + 1) + "\" draw:master-page-name=\"M\">" + slides[i] +
             "</draw:page>";
  // Each page names master M, and M names layout PL, which is how the page size reaches the
  // slides. 25.4 x 19.05 cm is 720 x 540 points, a 4:3 shape that fills the SD frame without
  // borders.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
         "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
         "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
         "xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\" "
         "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
         "xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
         "xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\" "
         "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" "
         "office:version=\"1.2\" office:mimetype=\"application/vnd.oasis.opendocument.presentation\">"
         "<office:automatic-styles><style:page-layout style:name=\"PL\"><style:page-layout-properties "
         "fo:page-width=\"25.4cm\" fo:page-height=\"19.05cm\"/></style:page-layout>"
         "</office:automatic-styles><office:master-styles><style:master-page style:name=\"M\" "
         "style:page-layout-name=\"PL\"/></office:master-styles><office:body><office:presentation>" +
         pages + "</office:presentation></office:body></office:document>";
}

// A presentation that links a local picture over its whole slide: the picture's pixels must not
// reach the slide, so nothing outside the file goes to air.
TEST(PresentationImportLibreOffice, ALinkedLocalPictureIsNotFetched) {
  if (QStandardPaths::findExecutable("soffice").isEmpty()) GTEST_SKIP() << "soffice is not installed";
  test::RecordingPrompter prompter;
  test::ProjectRig rig(1);
  ASSERT_TRUE(rig.project.setFrameSize(kFrameSD));
  // The picture lies outside the deck and is named by an absolute file URL, so it could only reach
  // the slide if the converter opened it.
  const QString secret = rig.home.path("private/secret.png");
  QDir().mkpath(rig.home.path("private"));
  QImage red(64, 48, QImage::Format_RGB32);
  red.fill(0xFFFF0000);
  ASSERT_TRUE(red.save(secret, "PNG"));
  // The encoded form keeps characters such as spaces valid inside the link attribute.
  const QByteArray url = QUrl::fromLocalFile(secret).toEncoded();
  const QByteArray slide =
      "<draw:frame svg:x=\"0cm\" svg:y=\"0cm\" svg:width=\"25.4cm\" svg:height=\"19.05cm\">"
      "<draw:image xlink:href=\"" + url + "\" xlink:type=\"simple\" xlink:show=\"embed\" "
      "xlink:actuate=\"onLoad\"/></draw:frame>";
  const QString path = rig.home.path("linked.fodp");
  ASSERT_TRUE(writeFileAtomically(path, flatPresentation({slide})));
  auto exporter = makeLibreOfficeExporter();
  // The deck itself must still import: an unfetched picture costs the picture, not the page. A
  // failure here would also leave page 1 missing for the lines below.
  ASSERT_EQ(ImportPowerPoint(rig.project, path, true, *exporter, nullptr), 1);
  QByteArray bytes;
  const QString file = QDir(rig.project.objectFolder()).filePath(rig.project.GetPage(1)->background()->fileName());
  // The cap is 8 MiB, ample for an SD bitmap, which takes 1228800 bytes of pixels at four bytes
  // each.
  ASSERT_TRUE(readWholeFile(file, &bytes, 8 << 20));
  const QImage got = QImage::fromData(bytes, "BMP");
  ASSERT_FALSE(got.isNull());
  // The frame covers the whole slide, so the middle pixel would be red if the picture had been
  // drawn.
  const QRgb middle = got.pixel(got.width() / 2, got.height() / 2);
  // Tests for nearly red instead of exact red, as scaling and rendering can shift a colour
  // slightly.
  EXPECT_FALSE(qRed(middle) > 200 && qGreen(middle) < 60 && qBlue(middle) < 60)
      << "the linked picture reached the slide: " << std::hex << middle;
}

// The converter runs under the memory limit; a converted file of too many slides is refused.
TEST(PresentationImportLibreOffice, TheConverterRunsUnderItsLimits) {
  test::RecordingPrompter prompter;
  test::TempHome home;
  const QString limitFile = home.path("limit.txt");
  const QString pdf = home.path("many.pdf");
  {
    // The inner scope ends the painter and then the writer, which completes the PDF before the
    // script copies it. The first page exists once painting begins, so the loop adds
    // kMaxPresentationSlides more and the file ends up one page over the limit.
    QPdfWriter writer(pdf);
    QPainter painter(&writer);
    for (int i = 1; i < kMaxPresentationSlides + 1; ++i) writer.newPage();
  }
  // Stands in for soffice: notes its address-space limit, then gives the prepared PDF.
  const QString program = home.path("fake-soffice");
  // The script skips arguments until --outdir is first, which makes the second one the output
  // folder. The PDF is left there under the name the exporter looks for.
  ASSERT_TRUE(writeFileAtomically(program, "#!/bin/sh\n"
                                           "ulimit -v > \"$ORVELLA_LIMIT_FILE\"\n"
                                           "while [ \"$1\" != --outdir ]; do shift; done\n"
                                           "cp \"$ORVELLA_PDF\" \"$2/presentation.pdf\"\n"));
  // A shell script needs the read permission as well as the execute one, because the shell has to
  // read it.
  ASSERT_TRUE(QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
  // The script learns both paths from its environment, which the converter process inherits from
  // the test.
  qputenv("ORVELLA_LIMIT_FILE", limitFile.toLocal8Bit());
  qputenv("ORVELLA_PDF", pdf.toLocal8Bit());
  const QString source = home.path("deck.pptx");
  // This text is neither a package nor a flat presentation, so the check before the conversion
  // lets it pass and the PDF's page count decides the result.
  ASSERT_TRUE(writeFileAtomically(source, "not empty"));
  auto exporter = makeLibreOfficeExporter(program);
  EXPECT_EQ(exporter->open(source, {}), IPresentationExporter::OpenResult::TooManySlides);
  // ulimit -v reports units of 1024 bytes, hence the shift by 10: a limit of 1048576 bytes would
  // read 1024.
  EXPECT_EQ(test::readFile(limitFile).trimmed(), QByteArray::number(static_cast<qulonglong>(kConverterMemoryBytes >> 10)));

  // A package whose directory declares too many slides, or more than the converter may hold, is
  // refused before the converter runs.
  std::vector<test::Part> slides;
  // One slide part more than allowed, each declaring 10 bytes, so it is the count and not the size
  // that refuses the package.
  for (int i = 1; i <= kMaxPresentationSlides + 1; ++i) slides.push_back({"ppt/slides/slide" + QByteArray::number(i) + ".xml", 10});
  // A single entry declares 4294967280 bytes. The value stays just below 0xFFFFFFFF, which in a
  // zip directory marks a zip64 size instead of giving one.
  const std::vector<test::Part> bomb = {{"ppt/slides/slide1.xml", 0xFFFFFFF0u}};
  struct Case {
    const char* name;
    QByteArray bytes;
    IPresentationExporter::OpenResult result;
  };
  // The damaged case overwrites the last eight bytes of the 22-byte end record: the high half of
  // the directory size, the directory offset and the comment length. The size becomes at least
  // 4294901760, far past the end of the file.
  const Case cases[] = {
      {"too many slides", test::zipDirectory(slides), IPresentationExporter::OpenResult::TooManySlides},
      {"a PowerPoint deck without slides",
       test::zipDirectory({{"[Content_Types].xml", 900}, {"ppt/presentation.xml", 700}, {"ppt/slideLayouts/slideLayout1.xml", 10}}),
       IPresentationExporter::OpenResult::NoSlides},
      {"an OpenDocument deck without pages", flatPresentation({}), IPresentationExporter::OpenResult::NoSlides},
      {"a PowerPoint 97 deck without slides", test::powerPointFile({0}), IPresentationExporter::OpenResult::NoSlides},
      {"inflates past the memory limit", test::zipDirectory(bomb), IPresentationExporter::OpenResult::OverLimits},
      {"a damaged directory", test::zipDirectory(bomb).chopped(8) + QByteArray("\xFF\xFF\xFF\x7F\x00\x00\x00\x00", 8),
       IPresentationExporter::OpenResult::Unreadable},
  };
  // The first open made the script write this file. With it gone, its absence after a later open
  // proves that the script did not run again.
  ASSERT_TRUE(QFile::remove(limitFile));
  for (const Case& c : cases) {
    ASSERT_TRUE(writeFileAtomically(source, c.bytes));
    EXPECT_EQ(exporter->open(source, {}), c.result) << c.name;
    EXPECT_FALSE(QFile::exists(limitFile)) << c.name << ": the converter ran";
  }
  qunsetenv("ORVELLA_LIMIT_FILE");
  qunsetenv("ORVELLA_PDF");
}

// A two-slide presentation written as a flat ODF file and converted by the installed LibreOffice.
TEST(PresentationImportLibreOffice, ConvertsAPresentationMadeHere) {
  if (QStandardPaths::findExecutable("soffice").isEmpty()) GTEST_SKIP() << "soffice is not installed";
  test::RecordingPrompter prompter;
  test::ProjectRig rig(1);
  ASSERT_TRUE(rig.project.setFrameSize(kFrameSD));
  const QString path = rig.home.path("-two slides.fodp");  // a leading '-' stays a file name
  const QByteArray slide =
      "<draw:frame svg:x=\"2cm\" svg:y=\"2cm\" svg:width=\"10cm\" svg:height=\"3cm\"><draw:text-box>"
      "<text:p>Slide %1</text:p></draw:text-box></draw:frame>";
  // replace changes its array in place, so each slide works on a copy and the template keeps its
  // %1.
  const QByteArray document = flatPresentation({QByteArray(slide).replace("%1", "1"), QByteArray(slide).replace("%1", "2")});
  ASSERT_TRUE(writeFileAtomically(path, document));
  auto exporter = makeLibreOfficeExporter();
  EXPECT_EQ(ImportPowerPoint(rig.project, path, true, *exporter, nullptr), 2) << prompter.ids().size();
  ASSERT_EQ(rig.project.pageCount(), 3);
  // Page 0 belongs to the rig, so the two slides are pages 1 and 2.
  for (int i = 1; i <= 2; ++i) {
    QByteArray bytes;
    const QString file = QDir(rig.project.objectFolder()).filePath(rig.project.GetPage(i)->background()->fileName());
    ASSERT_TRUE(readWholeFile(file, &bytes, 8 << 20)) << file.toStdString();
    BmpHeader header;
    ASSERT_TRUE(readBmpHeader(bytes, &header));
    EXPECT_EQ(header.width, 640);
    // The sign of a BMP height only tells the order of the rows, so either order is accepted.
    EXPECT_EQ(std::abs(header.height), 480);
  }
}

// Decks LibreOffice wrote with hidden slides: every slide is a page, in its place, so page numbers
// stay slide numbers; a deck of hidden slides only is still a deck.
TEST(PresentationImportLibreOffice, HiddenSlidesArePagesToo) {
  if (QStandardPaths::findExecutable("soffice").isEmpty()) GTEST_SKIP() << "soffice is not installed";
  // ORVELLA_FIXTURES has to name the folder that holds presentations, as the decks are read from
  // there and not made by the test.
  const QString folder = qEnvironmentVariable("ORVELLA_FIXTURES") + "/presentations/";
  const std::vector<QRgb> oneHidden = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)};
  const std::vector<QRgb> allHidden = {qRgb(255, 0, 0), qRgb(0, 255, 0)};
  struct Case {
    const char* file;
    // The colours serve as slide identities: a dropped or moved slide would put the wrong colour
    // on a page, even if the count happened to be right.
    std::vector<QRgb> slides;  // each slide's background, in order
  };
  const Case cases[] = {
      {"one-hidden.pptx", oneHidden},
      {"one-hidden.odp", oneHidden},
      {"all-hidden.pptx", allHidden},
      {"all-hidden.odp", allHidden},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    test::RecordingPrompter prompter;
    test::ProjectRig rig(1);
    ASSERT_TRUE(rig.project.setFrameSize(kFrameSD));
    auto exporter = makeLibreOfficeExporter();
    const int count = static_cast<int>(c.slides.size());
    ASSERT_EQ(ImportPowerPoint(rig.project, folder + c.file, true, *exporter, nullptr), count)
        << "messages: " << prompter.ids().size();
    ASSERT_EQ(rig.project.pageCount(), count + 1);
    for (int i = 1; i <= count; ++i) {
      QByteArray bytes;
      const QString file = QDir(rig.project.objectFolder()).filePath(rig.project.GetPage(i)->background()->fileName());
      ASSERT_TRUE(readWholeFile(file, &bytes, 8 << 20)) << file.toStdString();
      const QImage got = QImage::fromData(bytes, "BMP");
      ASSERT_FALSE(got.isNull());
      // A corner, clear of the slide's number.
      const QRgb corner = got.pixel(got.width() - 8, got.height() - 8);
      // Pages count from 1 behind the rig's own page and the colours from 0, so page 3 is compared
      // with entry 2.
      const QRgb want = c.slides[static_cast<size_t>(i - 1)];
      // A difference below 16 per channel allows for rounding in rendering. The expected colours
      // differ from one another by 255 in two channels, so the tolerance cannot confuse two
      // slides.
      EXPECT_TRUE(std::abs(qRed(corner) - qRed(want)) < 16 && std::abs(qGreen(corner) - qGreen(want)) < 16 &&
                  std::abs(qBlue(corner) - qBlue(want)) < 16)
          << "page " << i << ": " << std::hex << corner;
    }
  }
}

// The converter's run as the exporter reads it, through stand-in programs given in its place.
TEST(LibreOfficeExporter, ConverterEndsBecomeOpenResults) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString source = folder.filePath("show.odp");
  // Content that is no package passes the check before the conversion, which leaves the outcome to
  // the program's own end.
  ASSERT_TRUE(writeFileAtomically(source, "not a presentation"));
  // Writes a script and returns its path. It uses EXPECT because the ASSERT macros return without
  // a value and so do not compile in a function that returns one.
  auto script = [&folder](const char* name, const QByteArray& body, bool executable) {
    const QString path = folder.filePath(name);
    EXPECT_TRUE(writeFileAtomically(path, "#!/bin/sh\n" + body + "\n"));
    if (executable) QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
  };
  struct Case {
    QString program;
    bool cancel;
    IPresentationExporter::OpenResult result;
  };
  using R = IPresentationExporter::OpenResult;
  // The slow script would sleep 30 seconds, but its callback asks for a cancel from the first
  // poll. An exit code of 0 is not enough for success: without a PDF the result is Unreadable, the
  // same as for exit code 1. A program that cannot be started counts as NotInstalled, even though
  // its file exists.
  const Case cases[] = {
      {script("slow", "sleep 30", true), true, R::Cancelled},
      {script("broken", "exit 1", true), false, R::Unreadable},
      {script("no_pdf", "exit 0", true), false, R::Unreadable},
      {script("not_executable", "exit 0", false), false, R::NotInstalled},
  };
  for (const Case& c : cases) {
    auto exporter = makeLibreOfficeExporter(c.program);
    const bool cancel = c.cancel;
    EXPECT_EQ(exporter->open(source, [cancel] { return cancel; }), c.result) << c.program.toStdString();
    // After a failed open the exporter reports no slides, so a caller that loops over the count
    // does nothing.
    EXPECT_EQ(exporter->slideCount(), 0);
  }
}

}  // namespace
}  // namespace orvella
