/*
 * Checks the fixed lookups a transition starts from: its type's generator and step, the cell grid
 * it draws with, its key-level ramp and its display name. Types and speeds index tables, so the
 * tests pair exact expected values with inputs just outside each range. The first three tests only
 * read; the names test also switches the selected language, which later calls in the same process
 * would see, and so puts English back at its end.
 */
#include "playout/effect_type.h"

#include <gtest/gtest.h>

#include "playout/effect_decklink.h"
#include "playout/transition_geometry.h"
#include "playout/transition_names.h"
#include "platform/strings.h"

namespace orvella {
namespace {

TEST(EffectTypeTable, RowsAreInTypeOrderWithTheirSteps) {
  for (int t = 0; t < kEffectTypeCount; ++t) {
    // A row is found by its position, so a row inserted or moved out of order would give every
    // type after it the wrong generator and steps.
    EXPECT_EQ(kEffectTypes[t].type, t);
    EXPECT_NE(kEffectTypes[t].generator, nullptr) << t;
  }
  struct Row {
    int type;
    int steps[10];
  };
  // One row of each step pattern, the irregular ones included.
  const Row rows[] = {
      {0, {2, 4, 6, 8, 10, 12, 14, 16, 18, 20}},
      {1, {2, 4, 8, 10, 12, 14, 16, 18, 22, 24}},
      {4, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {5, {20, 30, 40, 50, 60, 70, 80, 90, 100, 120}},
      {9, {8, 10, 12, 14, 16, 18, 20, 30, 40, 50}},
      {10, {1, 2, 4, 8, 12, 16, 18, 20, 24, 26}},
      {11, {2, 4, 8, 12, 16, 20, 24, 28, 32, 36}},
      {19, {6, 12, 18, 24, 30, 36, 40, 50, 60, 70}},
      {20, {6, 12, 18, 24, 30, 36, 46, 50, 60, 70}},
      {21, {4, 6, 10, 15, 20, 25, 30, 35, 40, 50}},
      {24, {2, 4, 6, 9, 12, 15, 20, 26, 30, 36}},
      {26, {32, 48, 64, 96, 128, 160, 192, 204, 256, 288}},
      {27, {16, 24, 32, 48, 64, 80, 96, 102, 128, 144}},
      {28, {12, 18, 24, 36, 48, 60, 72, 84, 96, 108}},
      {30, {4, 6, 8, 12, 16, 20, 24, 28, 32, 36}},
      {31, {2, 4, 6, 8, 10, 12, 14, 16, 20, 24}},
      {34, {2, 4, 8, 12, 16, 20, 24, 28, 32, 36}},
  };
  for (const Row& r : rows) {
    for (int i = 0; i < 10; ++i) EXPECT_EQ(kEffectTypes[r.type].steps[i], r.steps[i]) << r.type << " " << i;
  }
  // The families that share a generator.
  EXPECT_EQ(kEffectTypes[2].generator, kEffectTypes[3].generator);
  EXPECT_NE(kEffectTypes[3].generator, kEffectTypes[4].generator);
}

TEST(EffectTypeTable, TypesAndSpeedsFromFilesAreBounded) {
  // Addresses are compared, not contents: an unknown type must land on the cut's own row. 35 is
  // the first value past the last type, 34.
  for (int type : {-1, 35, 1000, INT32_MIN}) EXPECT_EQ(&effectTypeRow(type), &kEffectTypes[kCutInTransition]) << type;
  EXPECT_EQ(&effectTypeRow(34), &kEffectTypes[34]);
  const int32_t* wheel = kEffectTypes[26].steps;
  EXPECT_EQ(effectStep(wheel, 1), 32);
  EXPECT_EQ(effectStep(wheel, 10), 288);
  // Speeds count from 1 and the steps from 0, so speed 8 reads steps[7], which is 204; speeds
  // outside 1 to 10 take the nearest end.
  EXPECT_EQ(effectStep(wheel, 8), 204);
  EXPECT_EQ(effectStep(wheel, 0), 32);
  EXPECT_EQ(effectStep(wheel, -5), 32);
  EXPECT_EQ(effectStep(wheel, 11), 288);
}

TEST(TransitionGeometry, CellGridsAndFadeRamps) {
  const CellGrid dissolve = dissolveGrid(1920, 1080);
  EXPECT_EQ(dissolve.cell, 32);
  EXPECT_EQ(dissolve.cols, 60);
  EXPECT_EQ(dissolve.rows, 34);
  // The last row and column hold what is left of the page: 33 rows of 32 take 1056 of the 1080
  // lines, leaving 24.
  EXPECT_EQ(dissolve.cellHeight(33, 1080), 24);
  EXPECT_EQ(dissolve.cellWidth(59, 1920), 32);

  const CellGrid ntsc = dissolveGrid(720, 486);
  EXPECT_EQ(ntsc.cell, 12);
  EXPECT_EQ(ntsc.rows, 41);
  EXPECT_EQ(ntsc.cellHeight(40, 486), 6);
  const CellGrid hd720 = dissolveGrid(1280, 720);
  EXPECT_EQ(hd720.cell, 21);
  // 1280 is not a multiple of 21: 60 columns cover 1260 pixels, so a 61st takes the remaining 20.
  EXPECT_EQ(hd720.cols, 61);
  EXPECT_EQ(hd720.cellWidth(60, 1280), 20);

  const CellGrid checker = checkerGrid(1920, 1080);
  EXPECT_EQ(checker.cell, 120);
  EXPECT_EQ(checker.cols, 16);
  EXPECT_EQ(checker.rows, 9);

  // Pages too narrow for the divisor, or too tall for a 16-bit order, still get a usable grid.
  for (auto [w, h] : {std::pair{10, 10}, {59, 3}, {60, 4096}, {1, 4096}}) {
    const CellGrid g = dissolveGrid(w, h);
    EXPECT_GE(g.cell, 1);
    // Cell numbers are kept in int16_t orders, so the cell must grow on a tall page. At 60 x 4096,
    // cells of 2 would still make 30 x 2048 = 61440; cells of 3 make 20 x 1366 = 27320, which
    // fits.
    EXPECT_LE(g.count(), INT16_MAX) << w << "x" << h;
    // Columns and rows round up, so no strip at the right or bottom edge is left outside the grid.
    EXPECT_GE(g.cols * g.cell, w);
    EXPECT_GE(g.rows * g.cell, h);
    EXPECT_GE(checkerGrid(w, h).cell, 1);
  }

  // Each ramp is speed x 2.5 rounded down: speed 3 gives 7, speed 9 gives 22.
  const int ramps[10] = {2, 5, 7, 10, 12, 15, 17, 20, 22, 25};
  for (int speed = 1; speed <= 10; ++speed) EXPECT_EQ(fadeRamp(speed), ramps[speed - 1]) << speed;
  EXPECT_EQ(fadeRamp(0), 2);  // never a ramp of 0, which would fade forever
  EXPECT_EQ(fadeRamp(99), 25);
}

TEST(TransitionNames, EachLanguageHasItsTableAndTheChoiceIsKept) {
  struct Case {
    uint16_t language;
    int type;
    const char* name;
  };
  const Case cases[] = {
      {kLanguageEnglish, 2, "No transition"},
      {kLanguageEnglish, 25, "wedge"},
      {kLanguageEnglish, 26, "Wheel Clockwise, 1 Spoke"},
      {kLanguageEnglish, 34, "Split Vertical Out"},
      {kLanguageKorean, 2, "아웃효과 없음"},
      {kLanguageKorean, 5, "흩어 뿌리기"},
      {kLanguageKorean, 28, "시계 방형 회전, 살 3개"},
      {kLanguageKorean, 34, "수직으로 나누어 나가기"},
      {kLanguageChinese, 2, "无"},
      {kLanguageChinese, 27, "顺时针方向，2个轮辐"},
      {kLanguageChinese, 34, "垂直外分割"},
      {0x07, 3, "Cut"},  // any other language reads English
  };
  for (const Case& c : cases) {
    // The name tables start at type 2, since types 0 and 1 have no names; type 34 is therefore
    // entry 32.
    EXPECT_STREQ(transitionNameTables(c.language).names[c.type - 2], c.name) << c.language << " " << c.type;
  }
  EXPECT_STREQ(transitionNameTables(kLanguageKorean).groups[2], "줄무늬 및 실선무늬");
  EXPECT_STREQ(transitionNameTables(kLanguageChinese).groups[1], "硬切, 溶解, 推");
  EXPECT_STREQ(transitionNameTables(kLanguageEnglish).groups[3], "Wipes");

  // Reads the current selection, so this holds only while English is selected on entry.
  EXPECT_EQ(transitionName(19), "Wipe Left");
  selectTransitionNames(kLanguageKorean);
  EXPECT_EQ(transitionName(19), QString::fromUtf8("왼쪽으로 닦아내기"));
  EXPECT_EQ(transitionGroupTitle(0), QString::fromUtf8("효과없음"));
  // Rolls and crawls have no display name; nothing reads past the tables.
  for (int type : {-1, 0, 1, 35}) EXPECT_TRUE(transitionName(type).isEmpty()) << type;
  for (int group : {-1, 4}) EXPECT_TRUE(transitionGroupTitle(group).isEmpty()) << group;
  selectTransitionNames(kLanguageEnglish);
}

}  // namespace
}  // namespace orvella
