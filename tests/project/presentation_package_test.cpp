/*
 * Feeds byte arrays built in memory to scanPresentationPackage and checks what it learns of a deck
 * without converting it. Its return value tells whether the bytes are consistent, while the filled
 * structure tells whether they are a zip, how many slides and inflated bytes they declare, and
 * whether the deck is known to have no slide. The cases keep these answers apart: a file that is
 * no zip still scans successfully, and a directory that contradicts its file fails.
 */
#include "project/presentation_package.h"

#include <gtest/gtest.h>

#include <vector>

#include <QByteArray>

#include "tests/project/zip_directory.h"

namespace orvella {
namespace {

using test::Part;
using test::zipDirectory;

TEST(PresentationPackage, TheDirectoryTellsSlidesAndInflatedBytes) {
  const std::vector<Part> parts = {{"[Content_Types].xml", 1000},
                                   {"ppt/presentation.xml", 2000},
                                   {"ppt/slides/slide1.xml", 1u << 30},
                                   {"ppt/slides/slide2.xml", 10},
                                   {"ppt/slides/slide12.xml", 10},
                                   {"ppt/slides/_rels/slide1.xml.rels", 10},
                                   {"ppt/slides/slide3.xml.bak", 10},
                                   {"ppt/slideLayouts/slideLayout1.xml", 10}};
  PresentationPackage p;
  ASSERT_TRUE(scanPresentationPackage(zipDirectory(parts), &p));
  EXPECT_TRUE(p.zip);
  EXPECT_FALSE(p.noSlides);
  EXPECT_EQ(p.entries, 8);
  // Slides 1, 2 and 12 count. The relations part, the name ending in .bak and the layout part
  // resemble slides but do not.
  EXPECT_EQ(p.slides, 3);
  // The sum covers all eight entries and not just the slides: 1000 + 2000, then 1 << 30, then five
  // parts of 10 bytes, 1073744874 in total.
  EXPECT_EQ(p.inflatedBytes, 3000u + (1u << 30) + 50u);
}

TEST(PresentationPackage, FilesWithoutADirectoryAreNotZips) {
  for (const QByteArray& bytes : {QByteArray(), QByteArray("<?xml version=\"1.0\"?><office:document/>"),
                                  QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(600, '\0')}) {
    PresentationPackage p;
    // Having no directory is not damage, so the scan succeeds, even for empty input, and makes no
    // claim about slides.
    EXPECT_TRUE(scanPresentationPackage(bytes, &p));
    EXPECT_FALSE(p.zip);
    EXPECT_FALSE(p.noSlides);
    EXPECT_EQ(p.slides, 0);
  }
}

// A deck that says it has no slide: LibreOffice would make one blank page of it.
TEST(PresentationPackage, DecksWithoutSlidesAreTold) {
  const QByteArray body = "<?xml version=\"1.0\"?><office:document-content xmlns:office=\"o\" xmlns:draw=\"d\" "
                          "xmlns:presentation=\"p\"><office:body><office:presentation>";
  const QByteArray end = "</office:presentation></office:body></office:document-content>";
  const QByteArray page = "<draw:page draw:name=\"S1\"><draw:frame/></draw:page>";
  // Notes hold a draw:page-thumbnail, whose name begins like draw:page. Matching on the prefix
  // alone would take it for a slide.
  const QByteArray notesOnly = "<presentation:notes><draw:page-thumbnail/></presentation:notes>";
  // A page far into the file, past many pieces of inflated text.
  const QByteArray late = body + QByteArray(300000, ' ') + "<draw:page>" + end;
  const QByteArray text = "<?xml version=\"1.0\"?><office:document-content><office:body><office:text/></office:body>";
  QByteArray broken = test::zipPackage({{"content.xml", body + end}}, true);
  // The stream starts after the 30-byte local header and the 11 characters of content.xml, at byte
  // 41. In 0xFF the two type bits are both set, the value deflate reserves.
  broken.replace(30 + 11, 2, "\xFF\xFF");  // the first block's type is one no stream has
  struct Case {
    const char* name;
    QByteArray bytes;
    bool noSlides;
  };
  // noSlides is true only when the content was read and shows a presentation without a page. Text
  // that does not inflate, or a document of another kind, stays false, so doubt does not refuse a
  // deck. The last argument of zipPackage chooses between deflated and stored parts.
  const Case cases[] = {
      {"pptx without slide parts", zipDirectory({{"ppt/presentation.xml", 10}, {"ppt/slideLayouts/slideLayout1.xml", 10}}), true},
      {"pptx with a slide", zipDirectory({{"ppt/presentation.xml", 10}, {"ppt/slides/slide1.xml", 10}}), false},
      {"odp without pages", test::zipPackage({{"mimetype", "x"}, {"content.xml", body + end}}, true), true},
      {"odp with notes but no page", test::zipPackage({{"content.xml", body + notesOnly + end}}, true), true},
      {"odp with a page", test::zipPackage({{"content.xml", body + page + end}}, true), false},
      {"odp with a late page", test::zipPackage({{"content.xml", late}}, true), false},
      {"odp stored, without pages", test::zipPackage({{"content.xml", body + end}}, false), true},
      {"odp stored, with a page", test::zipPackage({{"content.xml", body + page + end}}, false), false},
      {"odt: no presentation", test::zipPackage({{"content.xml", text}}, true), false},
      {"content.xml that does not inflate", broken, false},
      {"flat file without pages", body + end, true},
      {"flat file with a page", body + page + end, false},
      {"flat file with notes only", body + notesOnly + end, true},
  };
  for (const Case& c : cases) {
    PresentationPackage p;
    ASSERT_TRUE(scanPresentationPackage(c.bytes, &p)) << c.name;
    EXPECT_EQ(p.noSlides, c.noSlides) << c.name;
  }
}

// A directory that does not fit its file is refused wherever it is cut or bent.
TEST(PresentationPackage, DamagedDirectoriesAreRefused) {
  const QByteArray good = zipDirectory({{"ppt/slides/slide1.xml", 5}, {"ppt/slides/slide2.xml", 5}});
  PresentationPackage p;
  // The untouched bytes must scan first; otherwise a refusal below could have a cause other than
  // the patch.
  ASSERT_TRUE(scanPresentationPackage(good, &p));
  // The end record is the last 22 bytes. In it the entry counts are at 8 and 10, the directory
  // size at 12 and its offset at 16.
  const qsizetype end = good.size() - 22;
  struct Case {
    const char* name;
    qsizetype at;
    QByteArray bytes;
  };
  // The patches are little-endian: the offset becomes 65535, the size 2147483647, the total count
  // 9 where two entries exist, and the name length 32767. The directory starts at byte 16, and the
  // name length is 28 bytes into an entry. Lengths are passed explicitly because several patches
  // contain zero bytes, at which a plain literal would end.
  const Case cases[] = {
      {"directory past the end record", end + 16, QByteArray("\xFF\xFF\x00\x00", 4)},
      {"directory longer than the file", end + 12, QByteArray("\xFF\xFF\xFF\x7F", 4)},
      {"zip64 markers", end + 8, QByteArray("\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 8)},
      {"more entries than the directory holds", end + 10, QByteArray("\x09\x00", 2)},
      {"an entry without its signature", 16, QByteArray("PK\x00\x00", 4)},
      {"a name running past the directory", 16 + 28, QByteArray("\xFF\x7F", 2)},
  };
  for (const Case& c : cases) {
    QByteArray bad = good;
    // Replaces as many bytes as it inserts, so the file keeps its length and the other offsets
    // stay valid.
    bad.replace(c.at, c.bytes.size(), c.bytes);
    EXPECT_FALSE(scanPresentationPackage(bad, &p)) << c.name;
  }
}

}  // namespace
}  // namespace orvella
