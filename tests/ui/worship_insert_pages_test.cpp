/*
 * Turns worship items into project pages and checks what the pages hold and show. One test makes
 * its items by hand, with the line table already filled, and checks how they are split, their
 * order, effect and undo state. The other takes a result row through makeResultItem() and
 * LayoutWorshipItem(), inserts it with a full-size view, and counts lit pixels in the thumbnail,
 * in a rendered frame, and in a frame of a copy read back from the page's bytes.
 */
#include "ui/worship_insert_pages.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "objects/text_object.h"
#include "platform/byte_reader.h"
#include "platform/strings.h"
#include "project/page_host.h"
#include "project/page_manager.h"
#include "project/project_manager.h"
#include "tests/support/temp_home.h"
#include "tests/support/test_fonts.h"
#include "worship/worship_def.h"
#include "worship/worship_layout.h"
#include "worship/worship_settings.h"

namespace orvella {
namespace {

// Builds a Bible item without running the layout. Each line is stored with a closing carriage
// return, and its lineTable entry holds the indices of its first and last character, the return
// included: "For God so loved" takes 0 to 16 and "the world" after it 17 to 26.
std::unique_ptr<WorshipDef> verses(const std::vector<QString>& lines, const WorshipSettings& settings, int outType) {
  auto item = std::make_unique<WorshipDef>();
  ResetWorshipItem(item.get(), 0, 0, kWorshipBible);
  item->effect.outType = outType;
  for (const QString& text : lines) {
    const int first = static_cast<int>(item->characters.size());
    for (QChar c : text + QChar(u'\r')) {
      stCharAttr ch;
      ch.code = c.unicode();
      // The description is copied whole, so the face and size have to be set after it or the copy
      // would overwrite them.
      ch.font.desc = settings.fonts[0];
      setFaceName(ch.font.desc, test::kTestSans);
      ch.font.desc.pointSize = 40;
      ch.color = 0xFFFFFFFF;
      item->characters.push_back(ch);
    }
    item->lineTable.push_back({first, static_cast<int>(item->characters.size()) - 1});
  }
  item->lineCount = static_cast<int>(lines.size());
  return item;
}

// Joins the characters of the page's text objects in object order and skips objects of other
// kinds. Line breaks come out as the stored carriage returns.
QString textOf(const CPageManager& page) {
  QString out;
  for (const auto& object : page.objects()) {
    if (const auto* text = dynamic_cast<const CLMXObjectText*>(object.get())) {
      for (const stCharAttr& ch : text->characters()) out += QChar(static_cast<char16_t>(ch.code & 0xFFFF));
    }
  }
  return out;
}

TEST(WorshipInsertPages, ItemsBecomePagesInOrderWithTheirTextAndEffect) {
  test::TempHome home;
  test::pinTestFonts();
  WorshipSettings settings;
  SetDefaultStyles(&settings, 1, kLanguageEnglish);
  // Every style gets the same two lines per page, so the result does not depend on which one the
  // insertion uses.
  for (stWorshipStyle& s : settings.play.styles) {
    s.linesPerPage = 2;
    s.referenceMode = 0;
  }
  FontCharMetrics metrics;
  CProjectManager project;
  // Pages are counted from here, so the test holds whatever number of pages a new project starts
  // with.
  const int before = project.pageCount();
  auto first = verses({"For God so loved", "the world", "that he gave"}, settings, 5);
  auto second = verses({"For God sent not"}, settings, 7);
  const WorshipDef* items[] = {first.get(), second.get()};
  // Three lines at two per page make two pages, and the second item starts a page of its own
  // although the page before has room: 2 + 1 = 3.
  EXPECT_EQ(InsertToProject(project, nullptr, items, settings.play, metrics), 3);
  ASSERT_EQ(project.pageCount(), before + 3);
  // The return between two lines is kept, the one closing a page is not.
  EXPECT_EQ(textOf(*project.GetPage(before)), "For God so loved\rthe world");
  EXPECT_EQ(textOf(*project.GetPage(before + 1)), "that he gave");
  EXPECT_EQ(textOf(*project.GetPage(before + 2)), "For God sent not");
  // This is the second page of the first item, so the effect goes to each page an item is split
  // into.
  EXPECT_EQ(project.GetPage(before + 1)->effect().outType, 5);
  EXPECT_EQ(project.GetPage(before + 2)->effect().outType, 7);
  EXPECT_FALSE(project.CanUndo());

  // An empty list is valid input: it returns 0 and adds no page.
  EXPECT_EQ(InsertToProject(project, nullptr, {}, settings.play, metrics), 0);
  EXPECT_EQ(project.pageCount(), before + 3);
}

// A verse laid out as the schedule lays it out, in the default Bible style.
std::unique_ptr<WorshipDef> laidOutVerse(const WorshipSettings& settings, FontCharMetrics& metrics) {
  WorshipResultRow row;
  row.recordId = 1;
  // The columns are book, chapter, verse and text, in this order.
  row.columns = {QStringLiteral("요"), QStringLiteral("3"), QStringLiteral("16"),
                 QStringLiteral("For God so loved the world")};
  WorshipSource source;
  source.kind = kWorshipBible;
  source.table = QStringLiteral("[ENGKJV]");
  std::unique_ptr<WorshipDef> item = makeResultItem(row, source, 0, 0);
  LayoutWorshipItem(item.get(), settings, WorshipOutput{}, metrics);
  return item;
}

// The editor's page area at full size (no frame: the zoom is 100 %), which the new pages and their
// thumbnails take.
class FullSizeView : public PageView {
 public:
  bool isLayoutDone() const override { return true; }
  RectI pageRect() const override { return {0, 0, 1920, 1080}; }
  QPainter* drawingSurface() override { return nullptr; }
  void SetPageLayout(int32_t, bool) override {}
  // Scrolling accepts any position and returns it unchanged, as this view has no range to hold it
  // to.
  int32_t SetVertScroll(int32_t position, int32_t) override { return position; }
  int32_t SetHorzScroll(int32_t position, int32_t) override { return position; }
  void invalidate(const RectI&) override {}
  void invalidateAll() override {}
};

// Counts pixels with any colour, leaving alpha out, so opaque black (0xFF000000) is not lit. The
// rows must follow each other without padding, as they do in a 32-bit QImage.
int litPixels(const uint32_t* pixels, int width, int height) {
  int lit = 0;
  for (int i = 0; i < width * height; ++i)
    if ((pixels[i] & 0xFFFFFFu) != 0) ++lit;
  return lit;
}

// The page as the output renders it: the thumbnail holds the text, and so does a frame of the page
// and of its copy read back from its buffer (the copy the engine plays, and a page read after a
// restart).
TEST(WorshipInsertPages, TheNewPagesShowTheirTextInTheThumbnailAndOnTheOutput) {
  test::TempHome home;
  test::pinTestFonts();
  WorshipSettings settings;
  SetDefaultStyles(&settings, 1, kLanguageEnglish);
  for (stWorshipStyle& s : settings.play.styles) s.referenceMode = 0;
  // The layout takes its fonts from the settings, so all of them get the test face before the
  // verse is laid out.
  for (stFontDesc& f : settings.fonts) setFaceName(f, test::kTestSans);
  FontCharMetrics metrics;
  CProjectManager project;
  const int before = project.pageCount();
  std::unique_ptr<WorshipDef> verse = laidOutVerse(settings, metrics);
  ASSERT_GT(verse->lineCount, 0);
  const WorshipDef* items[] = {verse.get()};
  FullSizeView view;
  ASSERT_EQ(InsertToProject(project, &view, items, settings.play, metrics), 1);
  CPageManager* page = project.GetPage(before);
  ASSERT_NE(page, nullptr);
  ASSERT_NE(page->thumbnailPixels(), nullptr);
  // Modified, so the next save writes the thumbnail file a restart reads.
  EXPECT_TRUE(page->IsModified());
  EXPECT_GT(litPixels(reinterpret_cast<const uint32_t*>(page->thumbnailPixels()), page->thumbnailWidth(),
                      page->thumbnailHeight()),
            0);

  const int w = project.frameSize().width(), h = project.frameSize().height();
  auto frameOf = [w, h](CPageManager& p) {
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels; without the fill, leftovers could count as lit.
    image.fill(0);
    QPainter painter(&image);
    p.RenderPlayoutFrame(&painter, reinterpret_cast<uint32_t*>(image.bits()), nullptr, nullptr, w, h);
    // Painting has to be finished before the pixels are read.
    painter.end();
    return litPixels(reinterpret_cast<const uint32_t*>(image.constBits()), w, h);
  };
  EXPECT_GT(frameOf(*page), 0);
  ByteWriter out;
  ASSERT_TRUE(page->WriteToBuffer(out));
  // The reader only views these bytes, so they are kept in a variable that outlives it.
  const QByteArray bytes = out.take();
  // The copy belongs to no project, so its text must come from the bytes alone.
  CPageManager copy;
  ByteReader in{QByteArrayView(bytes)};
  ASSERT_TRUE(copy.ReadFromBuffer(in));
  copy.PrepareAllObjects();
  EXPECT_GT(frameOf(copy), 0);
}

}  // namespace
}  // namespace orvella
