// The slide count of a binary PowerPoint file, read from its compound file and records: decks
// written by hand from the layouts (each storage and save history a reader meets) and decks the
// installed LibreOffice writes; damaged files say nothing and never read past their bytes.

#include "project/powerpoint_binary.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include "platform/byte_reader.h"
#include "platform/files.h"
#include "project/compound_file.h"
#include "project/presentation_package.h"
#include "tests/project/compound_file_builder.h"
#include "tests/support/fuzz_seeds.h"

namespace orvella {
namespace {

TEST(BinaryPowerPoint, CountsTheSlidesOfTheCurrentEdit) {
  struct Case {
    const char* name;
    std::vector<int> edits;
    int slides;
  };
  const Case cases[] = {
      {"three slides", {3}, 3},
      {"an empty slide list", {0}, 0},
      {"no slide list", {-1}, 0},
      {"saved fast: the newest edit's document", {5, 2}, 2},
      {"saved fast down to no slides", {4, 1, 0}, 0},
  };
  // Small streams sit in the mini stream, large ones in sectors of their own.
  for (int pad : {0, 9000}) {
    for (const Case& c : cases) {
      const QByteArray file = test::powerPointFile(c.edits, pad);
      EXPECT_EQ(countBinaryPowerPointSlides(file), std::optional<int>(c.slides)) << c.name << ", pad " << pad;
      PresentationPackage package;
      ASSERT_TRUE(scanPresentationPackage(file, &package)) << c.name;
      EXPECT_FALSE(package.zip);
      EXPECT_EQ(package.slides, c.slides) << c.name;
      EXPECT_EQ(package.noSlides, c.slides == 0) << c.name;
    }
  }
  // The package fuzz target starts from such a deck, saved twice.
  const QByteArray seed = test::powerPointFile({4, 2});
  const std::vector<uint8_t> made(seed.begin(), seed.end());
  EXPECT_EQ(test::keptSeed("presentation_package", "deck.ppt", made), made);
}

// Each of these leaves the count to the converter: no crash, no read past the bytes (ASan), and
// never a claim that the deck has no slides.
TEST(BinaryPowerPoint, DamagedOrForeignFilesSayNothing) {
  const QByteArray good = test::powerPointFile({2}, 9000);
  // Every chain in the FAT links back to itself.
  QByteArray looped = good;
  for (qsizetype at = 512; at < 1024; at += 4) {
    const uint32_t link = ByteReader(QByteArrayView(looped).sliced(at, 4)).u32();
    if (link < 0xFFFFFFFA) {
      const uint32_t self = static_cast<uint32_t>((at - 512) / 4);
      std::memcpy(looped.data() + at, &self, 4);
    }
  }
  std::vector<test::CompoundStream> encrypted = test::powerPointStreams({0}, 0, 0xF3D1C4DF);
  std::vector<test::CompoundStream> noUser = test::powerPointStreams({0});
  noUser.erase(noUser.begin());
  std::vector<test::CompoundStream> editPastTheEnd = test::powerPointStreams({0});
  editPastTheEnd[0].bytes.replace(16, 4, QByteArray("\xFF\xFF\xFF\x00", 4));
  struct Case {
    const char* name;
    QByteArray bytes;
  };
  const Case cases[] = {
      {"not a compound file", QByteArray("PK\x03\x04 not a deck", 16)},
      {"only the signature", good.first(8)},
      {"cut inside the header", good.first(300)},
      {"cut inside the streams", good.first(good.size() / 2)},
      {"chains that loop", looped},
      {"encrypted", test::compoundFile(encrypted)},
      {"no current user", test::compoundFile(noUser)},
      {"the current edit past the stream", test::compoundFile(editPastTheEnd)},
      {"another program's streams", test::compoundFile({{QStringLiteral("WordDocument"), QByteArray(5000, 'w')}})},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(countBinaryPowerPointSlides(c.bytes), std::nullopt) << c.name;
    PresentationPackage package;
    scanPresentationPackage(c.bytes, &package);
    EXPECT_FALSE(package.noSlides) << c.name;
  }
  // Cut at every length, the file reads as nothing or as a count of slides it had.
  for (qsizetype size = 0; size < good.size(); size += 61) {
    const std::optional<int> slides = countBinaryPowerPointSlides(good.first(size));
    EXPECT_TRUE(!slides || *slides == 2) << size;
  }
}

// Decks the installed LibreOffice writes as PowerPoint 97: LibreOffice gives an empty
// presentation one blank slide of its own, which the count then reports.
TEST(BinaryPowerPoint, ReadsTheDecksLibreOfficeWrites) {
  const QString soffice = QStandardPaths::findExecutable("soffice");
  if (soffice.isEmpty()) GTEST_SKIP() << "soffice is not installed";
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QByteArray head =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document "
      "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
      "xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\" "
      "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
      "xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\" office:version=\"1.2\" "
      "office:mimetype=\"application/vnd.oasis.opendocument.presentation\"><office:body><office:presentation>";
  const QByteArray tail = "</office:presentation></office:body></office:document>";
  QByteArray slides;
  for (int i = 1; i <= 3; ++i)
    slides += "<draw:page draw:name=\"S" + QByteArray::number(i) +
              "\"><draw:frame svg:x=\"1cm\" svg:y=\"1cm\" svg:width=\"8cm\" svg:height=\"2cm\"><draw:text-box>"
              "<text:p>Slide</text:p></draw:text-box></draw:frame></draw:page>";
  ASSERT_TRUE(writeFileAtomically(folder.filePath("three.fodp"), head + slides + tail));
  ASSERT_TRUE(writeFileAtomically(folder.filePath("empty.fodp"), head + tail));
  QProcess convert;
  convert.setWorkingDirectory(folder.path());
  convert.start(soffice, {"-env:UserInstallation=" + QUrl::fromLocalFile(folder.filePath("profile")).toString(),
                          "--headless", "--norestore", "--convert-to", "ppt", "--outdir", folder.path(),
                          folder.filePath("three.fodp"), folder.filePath("empty.fodp")});
  ASSERT_TRUE(convert.waitForFinished(180000));
  for (const auto& [name, count] : {std::pair{"three.ppt", 3}, std::pair{"empty.ppt", 1}}) {
    QByteArray bytes;
    ASSERT_TRUE(readWholeFile(folder.filePath(name), &bytes, 64 << 20)) << name;
    EXPECT_TRUE(isCompoundFile(bytes)) << name;
    EXPECT_EQ(countBinaryPowerPointSlides(bytes), std::optional<int>(count)) << name;
  }
}

}  // namespace
}  // namespace orvella
