#include "ui/worship_insert_pages.h"

#include <gtest/gtest.h>

#include "objects/text_object.h"
#include "platform/strings.h"
#include "project/page_manager.h"
#include "project/project_manager.h"
#include "tests/support/temp_home.h"
#include "tests/support/test_fonts.h"
#include "worship/worship_def.h"
#include "worship/worship_layout.h"
#include "worship/worship_settings.h"

namespace orvella {
namespace {

std::unique_ptr<WorshipDef> verses(const std::vector<QString>& lines, const WorshipSettings& settings, int outType) {
  auto item = std::make_unique<WorshipDef>();
  ResetWorshipItem(item.get(), 0, 0, kWorshipBible);
  item->effect.outType = outType;
  for (const QString& text : lines) {
    const int first = static_cast<int>(item->characters.size());
    for (QChar c : text + QChar(u'\r')) {
      stCharAttr ch;
      ch.code = c.unicode();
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
  for (stWorshipStyle& s : settings.play.styles) {
    s.linesPerPage = 2;
    s.referenceMode = 0;
  }
  FontCharMetrics metrics;
  CProjectManager project;
  const int before = project.pageCount();
  auto first = verses({"For God so loved", "the world", "that he gave"}, settings, 5);
  auto second = verses({"For God sent not"}, settings, 7);
  const WorshipDef* items[] = {first.get(), second.get()};
  EXPECT_EQ(InsertToProject(project, nullptr, items, settings.play, metrics), 3);
  ASSERT_EQ(project.pageCount(), before + 3);
  EXPECT_EQ(textOf(*project.GetPage(before)), "For God so loved\rthe world");
  EXPECT_EQ(textOf(*project.GetPage(before + 1)), "that he gave");
  EXPECT_EQ(textOf(*project.GetPage(before + 2)), "For God sent not");
  EXPECT_EQ(project.GetPage(before + 1)->effect().outType, 5);
  EXPECT_EQ(project.GetPage(before + 2)->effect().outType, 7);
  EXPECT_FALSE(project.CanUndo());

  EXPECT_EQ(InsertToProject(project, nullptr, {}, settings.play, metrics), 0);
  EXPECT_EQ(project.pageCount(), before + 3);
}

}  // namespace
}  // namespace orvella
