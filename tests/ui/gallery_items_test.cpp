/*
 * Checks the item models behind the galleries for font sizes, colours, transitions and symbols,
 * and the pictures drawn for them. The tests read the models as a view would: the caption from the
 * display role, the value from Qt::UserRole, and section titles by kGalleryLabelRole. Titles take
 * up rows of their own, so row numbers and item numbers drift apart. Painting is checked on small
 * images, pixel by pixel.
 */
#include "ui/gallery_items.h"

#include <gtest/gtest.h>

#include <set>

#include <QPainter>

#include "playout/transition_names.h"
#include "ui/transition_icons.h"

namespace orvella {
namespace {

TEST(FontSizes, SeventyFiveStepsFromEightToSevenHundred) {
  const std::vector<int> sizes = fontSizeSteps();
  ASSERT_EQ(sizes.size(), 75u);
  // Each step boundary: the last size of one step and the first of the next.
  const struct {
    size_t index;
    int size;
  } boundaries[] = {{0, 8},   {3, 11},  {4, 12},  {5, 14},  {8, 20},  {9, 24},  {15, 48},
                    {16, 54}, {23, 96}, {24, 100}, {25, 110}, {64, 500}, {65, 520}, {74, 700}};
  // The pairs fit steps of 1, 2, 4, 6, 10 and 20: index 9 to 15 climbs from 24 to 48 by 4, and
  // index 24 to 64 from 100 to 500 by 10.
  for (const auto& b : boundaries) EXPECT_EQ(sizes[b.index], b.size) << "index " << b.index;
  EXPECT_TRUE(std::is_sorted(sizes.begin(), sizes.end()));

  // Made without a parent, so the unique_ptr is the sole owner.
  std::unique_ptr<QStandardItemModel> model(makeFontSizeModel(nullptr));
  EXPECT_EQ(model->rowCount(), 75);
  EXPECT_EQ(model->index(24, 0).data().toString(), "100");
  EXPECT_EQ(model->index(24, 0).data(Qt::UserRole).toInt(), 100);
}

TEST(Palette, ThirtyNineColoursWithTheirCaptionsAndColorrefIds) {
  std::unique_ptr<QStandardItemModel> model(makePaletteModel(nullptr));
  ASSERT_EQ(model->rowCount(), 39);
  std::set<qlonglong> ids;
  for (int r = 0; r < 39; ++r) ids.insert(model->index(r, 0).data(Qt::UserRole).toLongLong());
  EXPECT_EQ(ids.size(), 39u) << "no colour twice";
  const struct {
    int row;
    const char* caption;
    // A COLORREF has red in its lowest byte, so RGB(153,51,0), in hex 99, 33, 00, becomes
    // 0x003399.
    qlonglong colorref;
  } rows[] = {{0, "RGB(0,0,0)", 0x000000},      {1, "RGB(153,51,0)", 0x003399},
              {9, "RGB(255,102,0)", 0x0066FF},  {31, "RGB(192,192,192)", 0xC0C0C0},
              {37, "RGB(204,153,255)", 0xFF99CC}, {38, "RGB(255,255,255)", 0xFFFFFF}};
  for (const auto& r : rows) {
    EXPECT_EQ(model->index(r.row, 0).data().toString(), r.caption) << r.row;
    EXPECT_EQ(model->index(r.row, 0).data(Qt::UserRole).toLongLong(), r.colorref) << r.row;
  }
}

// One palette item drawn on white: the fill inset 2 pixels and the frame colour of each state.
TEST(Palette, ItemFramesFollowTheirState) {
  std::unique_ptr<QStandardItemModel> model(makePaletteModel(nullptr));
  const QModelIndex red = model->index(16, 0);  // RGB(255,0,0)
  const struct {
    const char* name;
    GalleryItemState state;
    QRgb frame;
  } cases[] = {{"plain", {}, qRgb(0xC5, 0xC5, 0xC5)},
               {"hovered", {true, false, true}, qRgb(0xF2, 0x94, 0x36)},
               {"current", {false, true, true}, qRgb(0xEF, 0x48, 0x10)}};
  for (const auto& c : cases) {
    // In 17 pixels the middle is pixel 8. Column 1 is still background, column 2 is the frame and
    // (8, 8) is the fill.
    QImage image(17, 17, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
      // The inner scope ends the painter before the pixels are read.
      QPainter p(&image);
      paintPaletteItem(p, image.rect(), red, c.state);
    }
    EXPECT_EQ(image.pixel(1, 8), qRgb(255, 255, 255)) << c.name << ": 2 pixels left free";
    EXPECT_EQ(image.pixel(2, 8), c.frame) << c.name;
    EXPECT_EQ(image.pixel(8, 2), c.frame) << c.name << ": top flag set";
    EXPECT_EQ(image.pixel(8, 8), qRgb(255, 0, 0)) << c.name;
  }
}

TEST(Transitions, ThirtyThreeItemsUnderFourGroupTitles) {
  std::unique_ptr<QStandardItemModel> model(makeTransitionModel(nullptr));
  ASSERT_EQ(model->rowCount(), 33 + 4);
  std::vector<int> labelsBefore;  // item index each title comes before
  int item = 0;
  for (int r = 0; r < model->rowCount(); ++r) {
    const QModelIndex index = model->index(r, 0);
    if (index.data(kGalleryLabelRole).toBool()) {
      // Stores how many items came before the title. The expected 0, 1, 8 and 16 mean groups of 1,
      // 7, 8 and 17 items, 33 in all.
      labelsBefore.push_back(item);
      continue;
    }
    EXPECT_EQ(index.data(Qt::UserRole).toInt(), item);
    // Names are numbered two higher than items, so item 0 shows transitionName(2). Titles do not
    // advance item, which keeps both in step.
    EXPECT_EQ(index.data().toString(), transitionName(item + 2));
    EXPECT_EQ(index.data(Qt::DecorationRole).value<QImage>().size(), QSize(48, 48));
    ++item;
  }
  EXPECT_EQ(labelsBefore, (std::vector<int>{0, 1, 8, 16}));
}

TEST(TransitionIcons, OnePictureForEachEffectTypeAndNoneOutside) {
  // One below the range, the first past its end and one far outside: each gives a null image.
  for (int type : {-1, kEffectTypeCount, 1000}) EXPECT_TRUE(transitionIcon(type, 32).isNull()) << type;
  std::set<QByteArray> distinct;
  for (int type = 0; type < kEffectTypeCount; ++type) {
    const QImage icon = transitionIcon(type, 32);
    ASSERT_EQ(icon.size(), QSize(32, 32)) << type;
    // The pixels are copied into the byte array, so the set compares pictures by content after
    // icon is gone.
    distinct.insert(QByteArray(reinterpret_cast<const char*>(icon.constBits()), icon.sizeInBytes()));
  }
  EXPECT_EQ(distinct.size(), static_cast<size_t>(kEffectTypeCount)) << "every type has its own picture";
  EXPECT_FALSE(holdIcon(0).isNull());
  EXPECT_FALSE(holdIcon(1).isNull());
  EXPECT_TRUE(holdIcon(2).isNull());
}

TEST(Symbols, CategoriesFollowTheInstalledFonts) {
  const struct {
    const char* name;
    std::set<QString> installed;
    // One number for each category in model order. The Korean font alone brings three categories,
    // each of the other fonts one.
    std::vector<int> itemsPerCategory;
  } cases[] = {
      {"none", {}, {}},
      {"Gungsuh only", {QStringLiteral("궁서")}, {72, 69, 70}},
      {"Wingdings 2 only", {"Wingdings 2"}, {217}},
      {"all", {QStringLiteral("궁서"), "Webdings", "Wingdings", "Wingdings 2", "Wingdings 3"}, {72, 69, 70, 223, 223, 217, 208}},
  };
  for (const auto& c : cases) {
    const std::vector<SymbolCategory> categories =
        symbolCategories([&](const QString& face) { return c.installed.count(face) > 0; });
    SymbolModel model(categories, nullptr);
    std::vector<int> counts;
    for (int r = 0; r < model.rowCount(); ++r) {
      const QModelIndex index = model.index(r);
      // A label opens a new count and the rows after it add to that. The first row must therefore
      // be a label, as back() needs a non-empty vector.
      if (index.data(kGalleryLabelRole).toBool()) counts.push_back(0);
      else ++counts.back();
    }
    EXPECT_EQ(counts, c.itemsPerCategory) << c.name;
  }
  SymbolModel model(symbolCategories([](const QString& face) { return face == "Wingdings"; }), nullptr);
  ASSERT_GE(model.rowCount(), 2);
  EXPECT_EQ(model.index(0).data().toString(), "Wingdings");
  // The id packs two numbers: 2712 above the low 16 bits and 0x21 in them.
  EXPECT_EQ(model.index(1).data(Qt::UserRole).toLongLong(), 2712LL * 65536 + 0x21);
  EXPECT_FALSE(model.index(0).flags() & Qt::ItemIsEnabled) << "a label is not chosen";
}

}  // namespace
}  // namespace orvella
