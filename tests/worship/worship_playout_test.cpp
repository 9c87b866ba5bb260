#include "worship/worship_playout.h"

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include "platform/strings.h"
#include "records/page_effect.h"
#include "tests/support/test_fonts.h"
#include "worship/worship_def.h"
#include "worship/worship_settings.h"

namespace orvella {
namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 180;

// The engine as the road sees it: buffers, flags, and a trace of what was posted and run.
class FakeEngine : public WorshipEngineSide {
 public:
  FakeEngine() : a_(size_t(kWidth) * kHeight), b_(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied) {
    b_.fill(0);
    painter_.begin(&b_);
  }
  ~FakeEngine() { painter_.end(); }

  bool runFlag() const override { return run; }
  bool quitFlag() const override { return quit; }
  QSize outputSize() const override { return {kWidth, kHeight}; }
  uint32_t* bufferA() override { return a_.data(); }
  uint32_t* bufferB() override { return reinterpret_cast<uint32_t*>(b_.bits()); }
  QPainter* surfaceB() override {
    ++draws;
    if (whileDrawing) std::exchange(whileDrawing, {})();
    return &painter_;
  }
  bool swapBufferB() override {
    if (!spare) return false;
    painter_.end();
    std::swap(b_, spareB_);
    painter_.begin(&b_);
    return true;
  }
  void pixelAspect(float* sx, float* sy) const override { *sx = *sy = 1.0f; }
  void runEffect(const stPageEffect& effect, int phase) override {
    if (phase == 0) drawsBeforeIn.push_back(std::exchange(draws, 0));
    effects.push_back(phase);
    outTypes.push_back(effect.outType);
    if (stopDuringEffect) run = false;
    if (duringEffect && phase == effectPhaseHooked) std::exchange(duringEffect, {})();
  }
  void setMainFrameMode(int mode) override { modes.push_back(mode); }
  void postWorshipState(uint32_t wParam, int32_t lParam) override {
    posted.emplace_back(int(wParam >> 16), int(wParam & 0xFFFF), lParam);
  }

  // (item, state, lParam) of each posted message, then forgotten.
  std::vector<std::tuple<int, int, int>> take() { return std::exchange(posted, {}); }
  const uint32_t* a() const { return a_.data(); }
  const QImage& b() const { return b_; }

  bool run = true;
  bool quit = false;
  bool stopDuringEffect = false;
  bool spare = false;  // has a spare buffer B to lay the next page out ahead into
  int draws = 0;       // pages drawn; the test sets it to 0 before a step
  std::vector<int> drawsBeforeIn;  // of each play-in: the pages its step drew before it
  // Run once: while the next page is drawn, or inside the next transition of that phase.
  std::function<void()> whileDrawing;
  std::function<void()> duringEffect;
  int effectPhaseHooked = 0;
  std::vector<int> effects;
  std::vector<int> outTypes;  // of the block each transition ran with
  std::vector<int> modes;
  std::vector<std::tuple<int, int, int>> posted;

 private:
  std::vector<uint32_t> a_;
  QImage b_;
  QImage spareB_{kWidth, kHeight, QImage::Format_ARGB32_Premultiplied};
  QPainter painter_;
};

using Trace = std::vector<std::tuple<int, int, int>>;

class WorshipPlayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::pinTestFonts();
    SetDefaultStyles(&settings_, 1, kLanguageEnglish);
    for (stWorshipStyle& style : settings_.play.styles) {
      style.linesPerPage = 2;
      style.referenceMode = 0;
      style.x = 0;  // centred
      style.y = 150;
    }
    preview_.assign(size_t(kThumbW) * kThumbH, 0);
    program_.assign(size_t(kThumbW) * kThumbH, 0);
    data_.schedule = &schedule_;
    data_.settings = &settings_.play;
    data_.previewPicture = preview_.data();
    data_.programPicture = program_.data();
    data_.thumbnailSize = {kThumbW, kThumbH};
    road_.setPlayData(data_);
  }

  // An item of `lines` one-letter lines ("A\r", "B\r", ...), markers given as (line, value).
  WorshipDef& add(int32_t kind, int lines, std::vector<std::pair<int, int>> markers = {}) {
    QStringList letters;
    for (int l = 0; l < lines; ++l) letters << QString(QChar(char16_t(u'A' + l)));
    WorshipDef& item = addLines(kind, letters, 24);
    item.markerCount = int32_t(markers.size());
    for (size_t k = 0; k < markers.size(); ++k) {
      item.markers[k] = markers[k].first;
      item.markerValues[k] = markers[k].second;
    }
    return item;
  }

  // An item of the given lines in the test face at `pointSize`.
  WorshipDef& addLines(int32_t kind, const QStringList& lines, int32_t pointSize) {
    auto item = std::make_unique<WorshipDef>();
    ResetWorshipItem(item.get(), 0, 0, kind);
    item->title = QStringLiteral("Genesis");
    item->number = 1;
    item->verse = 3;
    item->effect.outType = 3;  // a transition that draws: out is a step of its own
    for (const QString& line : lines) {
      const int first = int(item->characters.size());
      for (QChar c : line + u'\r') {
        stCharAttr ch;
        ch.code = c.unicode();
        ch.font.desc = settings_.fonts[0];
        std::memcpy(ch.font.desc.faceName, test::kTestSans.utf16(), size_t(test::kTestSans.size() + 1) * 2);
        ch.font.desc.pointSize = pointSize;
        ch.color = 0xFFFFFFFF;
        item->characters.push_back(ch);
      }
      item->lineTable.push_back({first, int(item->characters.size()) - 1});
    }
    item->lineCount = int32_t(lines.size());
    schedule_.push_back(std::move(item));
    return *schedule_.back();
  }

  static constexpr int kThumbW = 32;
  static constexpr int kThumbH = 18;
  FakeEngine engine_;
  WorshipPlayout road_{&engine_};
  Schedule schedule_;
  WorshipSettings settings_;
  WorshipPlayData data_;
  std::vector<uint32_t> preview_;
  std::vector<uint32_t> program_;
};

TEST_F(WorshipPlayoutTest, TwoPageBiblePassageThenTheNextItem) {
  add(kWorshipBible, 4);
  add(kWorshipBible, 2);
  road_.SelectItem(0);

  road_.PlayWorship();  // Enter 1: first page into the preview
  EXPECT_EQ(engine_.take(), (Trace{{0, 0, 0}}));
  EXPECT_EQ(road_.state(), kWorshipPreviewWaiting);

  road_.PlayWorship();  // Enter 2: first page in, second page into the preview
  EXPECT_EQ(engine_.take(), (Trace{{0, 1, 2}, {0, 2, 0}, {0, 3, 0}}));
  EXPECT_EQ(engine_.effects, (std::vector<int>{0}));
  EXPECT_EQ(engine_.modes, (std::vector<int>{2, 1}));

  road_.PlayWorship();  // Enter 3: first page out; the second waits
  EXPECT_EQ(engine_.take(), (Trace{{0, 6, 0}, {0, 7, 0}}));
  EXPECT_EQ(road_.state(), kWorshipPreviewWaiting);
  EXPECT_EQ(road_.nextItem(), 1);

  road_.PlayWorship();  // Enter 4: second page in, the next item's first page into the preview
  EXPECT_EQ(engine_.take(), (Trace{{1, 1, 0}, {0, 2, 0}, {0, 3, 0}}));

  road_.PlayWorship();  // Enter 5: out, and the next item is current
  EXPECT_EQ(engine_.take(), (Trace{{0, 6, 0}, {0, 7, 0}}));
  EXPECT_EQ(road_.currentItem(), 1);
  EXPECT_EQ(road_.firstLineOfCurrentPage(), 0);
}

TEST_F(WorshipPlayoutTest, TheLastPassageEndsTheScheduleUntilStop) {
  add(kWorshipBible, 2);
  road_.SelectItem(0);
  road_.PlayWorship();
  road_.PlayWorship();
  engine_.take();
  road_.PlayWorship();
  EXPECT_EQ(engine_.take(), (Trace{{0, 6, 0}, {0, 7, 0}, {0, 8, 0}}));
  EXPECT_EQ(road_.state(), kWorshipFinished);
  // The current item lies beyond the schedule now: steps do nothing.
  road_.PlayWorship();
  EXPECT_TRUE(engine_.take().empty());
}

TEST_F(WorshipPlayoutTest, PreviewOfAnItemBeyondTheScheduleIsBlack) {
  add(kWorshipBible, 1);
  road_.SelectItem(0);
  road_.PlayWorship();  // the only page; next item moves past the end
  EXPECT_EQ(road_.nextItem(), 1);
  road_.PlayWorship();
  for (uint32_t p : preview_) ASSERT_EQ(p, 0xFF000000u);
}

TEST_F(WorshipPlayoutTest, HymnPagesStopAtSectionsAndStartAgain) {
  // Sections of 3 and 2 lines, 2 lines per page: pages 0-1, 2, 3-4.
  add(kWorshipHymn, 5, {{0, 0}, {3, 0}});
  EXPECT_EQ(road_.LayoutWorshipPage(0, 0), 2);
  EXPECT_EQ(road_.LayoutWorshipPage(0, 2), 3);
  EXPECT_EQ(road_.LayoutWorshipPage(0, 3), 5);

  road_.SelectItem(0);
  for (int enter = 0; enter < 7; ++enter) road_.PlayWorship();  // preview, then 3 pages in and out
  EXPECT_EQ(road_.currentItem(), 0);  // a hymn never advances the schedule by itself
  EXPECT_EQ(road_.firstLineOfCurrentPage(), 0);
  EXPECT_NE(road_.state(), kWorshipFinished);
}

TEST_F(WorshipPlayoutTest, ResponsiveReadingPagesFollowSpeakerParts) {
  settings_.play.styles[kWorshipReading].linesPerPage = 1;  // one part per page
  // Leader lines 0-1, congregation line 2, all lines 3-4.
  add(kWorshipReading, 5, {{0, kRoleLeader}, {2, kRoleCongregation}, {3, kRoleAll}});
  EXPECT_EQ(road_.LayoutWorshipPage(0, 0), 2);
  EXPECT_EQ(road_.LayoutWorshipPage(0, 2), 3);
  EXPECT_EQ(road_.LayoutWorshipPage(0, 3), 5);
  add(kWorshipReading, 5);  // without markers: two lines a page
  EXPECT_EQ(road_.LayoutWorshipPage(1, 0), 2);
  EXPECT_EQ(road_.LayoutWorshipPage(1, 4), 5);
}

TEST_F(WorshipPlayoutTest, RolesAndLinesPerPageFromTheFileAreBounded) {
  // A schedule file may carry any marker value and any lines-per-page count. A role outside the
  // three colours draws without one; fewer than one line a page still lays out one, so every
  // page moves the item on.
  for (int linesPerPage : {0, -5}) {
    for (stWorshipStyle& style : settings_.play.styles) style.linesPerPage = linesPerPage;
    schedule_.clear();
    add(kWorshipReading, 4, {{0, -1}, {1, kRoleCount}, {2, 1000}, {3, kRoleAll}});
    add(kWorshipBible, 3);
    for (int line = 0; line < 4; ++line) EXPECT_EQ(road_.LayoutWorshipPage(0, line), line + 1) << linesPerPage;
    for (int line = 0; line < 3; ++line) EXPECT_EQ(road_.LayoutWorshipPage(1, line), line + 1) << linesPerPage;
  }
}

TEST_F(WorshipPlayoutTest, ReferenceLineFormats) {
  WorshipDef& bible = add(kWorshipBible, 1);
  WorshipDef& hymn = add(kWorshipHymn, 1);
  hymn.number = 12;
  hymn.title = QStringLiteral("Amazing Grace");
  const struct {
    const WorshipDef* item;
    int mode;
    const char16_t* text;
  } cases[] = {
      {&bible, 1, u"[Genesis:1:3]\r"}, {&bible, 2, u"[Genesis:1]\r"}, {&bible, 3, u"[1:3]\r"},
      {&bible, 4, u"[Genesis]\r"},     {&bible, 5, u"[1]\r"},         {&bible, 6, u"[3]\r"},
      {&bible, 7, u""},                {&hymn, 1, u"12. Amazing Grace\r"},
      {&hymn, 2, u"Amazing Grace\r"},  {&hymn, 3, u"12)\r"},          {&hymn, 4, u""},
  };
  for (const auto& c : cases) {
    std::vector<stCharAttr> text;
    WorshipPlayout::AppendVerseReference(c.mode, c.item, &text);
    QString got;
    for (const stCharAttr& ch : text) {
      got += QChar(char16_t(ch.code));
      EXPECT_EQ(int32_t{ch.font.desc.pointSize}, 24);  // the item's first character's format
    }
    EXPECT_EQ(got, QString::fromUtf16(c.text)) << "mode " << c.mode;
  }
  WorshipDef empty;
  std::vector<stCharAttr> text;
  WorshipPlayout::AppendVerseReference(1, &empty, &text);
  EXPECT_TRUE(text.empty());
}

TEST_F(WorshipPlayoutTest, ReferenceLineDoesNotCountAgainstLinesPerPage) {
  settings_.play.styles[kSharedWorshipStyle].referenceMode = 1;
  settings_.play.styles[kWorshipBible].referenceMode = 1;
  add(kWorshipBible, 4);
  EXPECT_EQ(road_.LayoutWorshipPage(0, 0), 2);
  EXPECT_EQ(road_.LayoutWorshipPage(0, 2), 4);
}

TEST_F(WorshipPlayoutTest, CutOutWithoutFadeReplacesThePageAtEachEnter) {
  WorshipDef& item = add(kWorshipBible, 6);
  item.effect.outType = 2;
  item.effect.outFade = 0;
  road_.SelectItem(0);
  road_.PlayWorship();
  engine_.take();
  road_.PlayWorship();  // in, then out at once: the page stays, the next waits
  EXPECT_EQ(engine_.take(), (Trace{{0, 1, 2}, {0, 2, 0}, {0, 3, 0}, {0, 6, 0}, {0, 7, 0}}));
  EXPECT_EQ(road_.state(), kWorshipPreviewWaiting);
  road_.PlayWorship();
  EXPECT_EQ(engine_.take(), (Trace{{0, 1, 4}, {0, 2, 0}, {0, 3, 0}, {0, 6, 0}, {0, 7, 0}}));
}

TEST_F(WorshipPlayoutTest, StopDuringTheTransitionFinishesTheStepAndResets) {
  add(kWorshipBible, 4);
  road_.SelectItem(0);
  road_.PlayWorship();
  engine_.stopDuringEffect = true;
  road_.PlayWorship();
  EXPECT_EQ(engine_.take(), (Trace{{0, 0, 0}, {0, 1, 2}, {0, 2, 0}, {0, 3, 0}}));
  EXPECT_EQ(road_.state(), kWorshipNothingPrepared);
}

TEST_F(WorshipPlayoutTest, SelectorsMovePositions) {
  add(kWorshipHymn, 6, {{0, 0}, {4, 0}});
  road_.SelectItem(0);
  road_.GotoLine(3);
  EXPECT_EQ(road_.firstLineOfCurrentPage(), 3);
  EXPECT_EQ(road_.nextLine(), 3);
  road_.GotoLine(6);  // beyond the item: unchanged
  EXPECT_EQ(road_.firstLineOfCurrentPage(), 3);
  road_.GotoMarker(1);
  EXPECT_EQ(road_.firstLineOfCurrentPage(), 4);
  road_.GotoMarker(25);  // outside 0 to 19: ignored
  EXPECT_EQ(road_.firstLineOfCurrentPage(), 4);
  EXPECT_EQ(road_.state(), kWorshipNothingPrepared);
  road_.SelectItem(-1);
  road_.PlayWorship();  // outside the schedule: nothing
  EXPECT_TRUE(engine_.take().empty());
}

// No pixel of a page reaches the output's edge band, whatever the style: a line wider than the
// output, the position slider at either end, a horizontal position far right, more lines than
// the output is high, the widest edge and shadow. The band is 5 % of the width and the height.
TEST_F(WorshipPlayoutTest, EveryPageStaysInsideTheOutputsSafeArea) {
  const QString gospel = QStringLiteral("2 Twas grace that taught my heart to fear");
  struct Case {
    const char* name;
    int lines;
    int32_t pointSize;
    float x, y;
    int edge = 2, shadow = 2;
  };
  const Case cases[] = {
      {"a line wider than the output", 1, 24, 0, 150},
      {"the slider at its top end", 2, 12, 0, 0},
      {"just below the top", 2, 12, 0, 20},
      {"the slider at its bottom end", 2, 12, 0, 180},
      {"a position past the bottom", 2, 12, 0, 1080},
      {"far right", 1, 8, 300, 150},
      {"twelve large lines", 12, 40, 0, 150},
      {"the widest edge and shadow", 2, 12, 0, 180, 30, 50},
  };
  const int mx = 16, my = 9;  // 5 % of 320 x 180
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (stWorshipStyle& style : settings_.play.styles) {
      style.x = c.x;
      style.y = c.y;
      style.linesPerPage = 12;
      style.textParams.settings[stTextParams::kEdgeSize] = c.edge;
      style.textParams.settings[stTextParams::kShadowOffsetX] = c.shadow;
      style.textParams.settings[stTextParams::kShadowOffsetY] = c.shadow;
    }
    schedule_.clear();
    addLines(kWorshipGospel, QStringList(c.lines, gospel.left(c.lines > 1 ? 12 : gospel.size())), c.pointSize);
    EXPECT_EQ(road_.LayoutWorshipPage(0, 0), c.lines);
    const QImage& b = engine_.b();
    int inked = 0;
    int outside = 0;
    for (int y = 0; y < b.height(); ++y) {
      for (int x = 0; x < b.width(); ++x) {
        if (qAlpha(b.pixel(x, y)) == 0) continue;
        ++inked;
        outside += x < mx || x >= kWidth - mx || y < my || y >= kHeight - my;
      }
    }
    EXPECT_GT(inked, 100);
    EXPECT_EQ(outside, 0);
  }
}

TEST_F(WorshipPlayoutTest, PageIsDrawnAndGoesToBufferA) {
  add(kWorshipBible, 2);
  road_.SelectItem(0);
  road_.PlayWorship();
  road_.PlayWorship();
  int inked = 0;
  for (size_t i = 0; i < size_t(kWidth) * kHeight; ++i) inked += engine_.a()[i] != 0;
  EXPECT_GT(inked, 20);
  int previewInk = 0;
  for (uint32_t p : program_) previewInk += p != 0;
  EXPECT_GT(previewInk, 0);
}

// The play page edits and removes items while the road plays them (it holds the road's schedule
// lock for each change). The road works from what it copied when it took the page or began the
// transition: nothing it reads may be half-changed or freed under it.
TEST_F(WorshipPlayoutTest, TheRoadPlaysWhatTheScheduleHeldWhenItTookIt) {
  enum Hook { Drawing, PlayIn, PlayOut };
  struct Case {
    const char* name;
    Hook hook;
    bool removes;  // else the item's out-transition becomes a cut that stays on air
    int enters;
    Trace posts;
    std::vector<int> outTypes;
  };
  const Trace in = {{0, 0, 0}, {0, 1, 2}, {0, 2, 0}, {0, 3, 0}};
  const Case cases[] = {
      // The first page was taken before the item went: it still reaches the preview.
      {"removed while its page is drawn", Drawing, true, 3, {{0, 0, 0}}, {}},
      {"removed during the play-in", PlayIn, true, 3, in, {3}},
      // The page on air leaves; with its item gone the schedule is finished.
      {"removed during the play-out", PlayOut, true, 4, {in[0], in[1], in[2], in[3], {0, 6, 0}, {0, 7, 0}, {0, 8, 0}}, {3, 3}},
      // The play-in ran with a block that goes out by a transition: the page stays until the next
      // Enter, which then plays it out with the block as it is now.
      {"its out-transition changed during the play-in", PlayIn, false, 3,
       {in[0], in[1], in[2], in[3], {0, 6, 0}, {0, 7, 0}}, {3, 2}},
  };
  for (const Case& c : cases) {
    schedule_.clear();
    engine_.take();
    engine_.effects.clear();
    engine_.outTypes.clear();
    add(kWorshipBible, 4);
    std::fill(preview_.begin(), preview_.end(), 0);
    road_.ResetState();
    road_.SelectItem(0);
    auto edit = [this, removes = c.removes] {
      road_.lockSchedule();
      if (removes) {
        schedule_.clear();
      } else {
        schedule_[0]->effect.outType = 2;
        schedule_[0]->effect.outFade = 0;
      }
      road_.unlockSchedule();
    };
    if (c.hook == Drawing) {
      engine_.whileDrawing = edit;
    } else {
      engine_.duringEffect = edit;
      engine_.effectPhaseHooked = c.hook == PlayIn ? 0 : 2;
    }
    for (int e = 0; e < c.enters; ++e) road_.PlayWorship();
    EXPECT_EQ(engine_.take(), c.posts) << c.name;
    EXPECT_EQ(engine_.outTypes, c.outTypes) << c.name;
    int previewInk = 0;
    for (uint32_t p : preview_) previewInk += p != 0;
    EXPECT_GT(previewInk, 0) << c.name << ": the page taken was drawn";
  }
}

// With a spare buffer the road lays the page after the preview out ahead, at the end of the step
// that left the preview waiting, so the take runs no layout before its in-transition. Whatever
// happens between (the schedule edited, a selector), every step leaves the same buffers,
// pictures and messages as the road without a spare, which lays the page out at the take.
TEST_F(WorshipPlayoutTest, APageLaidOutAheadIsThePageTheTakeWouldLayOut) {
  add(kWorshipBible, 6);
  add(kWorshipHymn, 3, {{0, 0}});
  FakeEngine aheadEngine;
  aheadEngine.spare = true;
  WorshipPlayout ahead(&aheadEngine);
  std::vector<uint32_t> aheadPreview(preview_.size()), aheadProgram(program_.size());
  WorshipPlayData aheadData = data_;
  aheadData.previewPicture = aheadPreview.data();
  aheadData.programPicture = aheadProgram.data();
  ahead.setPlayData(aheadData);
  const auto recolour = [this](WorshipPlayout& road, int line) {
    road.lockSchedule();
    const WorshipDef::Line range = schedule_[0]->lineTable[size_t(line)];
    schedule_[0]->characters[size_t(range.first)].color ^= 0x00FF0000;
    road.unlockSchedule();
  };
  struct Step {
    const char* name;
    std::function<void(WorshipPlayout&)> act;
  };
  const auto enter = [](WorshipPlayout& road) { road.PlayWorship(); };
  const Step steps[] = {
      {"select", [](WorshipPlayout& road) { road.SelectItem(0); }},
      {"preview", enter},
      {"take", enter},
      {"out", enter},
      // The page laid out ahead (lines 4 and 5) is edited: the take lays it out again.
      {"edit the next page", [&](WorshipPlayout& road) { recolour(road, 4); }},
      {"take edited", enter},
      {"out edited", enter},
      {"take the hymn", enter},
      {"out of the passage", enter},
      {"go to line 1", [](WorshipPlayout& road) { road.GotoLine(1); }},
      {"take after the selector", enter},
      {"out after the selector", enter},
      {"take again", enter},
  };
  const size_t bytes = size_t(kWidth) * kHeight * 4;
  bool edited = false;
  for (const Step& step : steps) {
    engine_.draws = aheadEngine.draws = 0;
    if (std::string(step.name) == "edit the next page") {
      step.act(road_);  // one edit of the shared schedule, counted by both roads' locks
      ahead.lockSchedule();
      ahead.unlockSchedule();
      edited = true;
    } else {
      step.act(road_);
      step.act(ahead);
    }
    EXPECT_EQ(aheadEngine.take(), engine_.take()) << step.name;
    EXPECT_EQ(std::memcmp(aheadEngine.a(), engine_.a(), bytes), 0) << step.name;
    EXPECT_EQ(aheadEngine.b(), engine_.b()) << step.name;
    EXPECT_EQ(aheadPreview, preview_) << step.name;
    EXPECT_EQ(aheadProgram, program_) << step.name;
    EXPECT_EQ(ahead.state(), road_.state()) << step.name;
  }
  EXPECT_TRUE(edited);
  // The road without a spare laid out every page it took; the one with a spare only those whose
  // page laid out ahead was out of date (after the edit, and after the selector moved the lines).
  EXPECT_EQ(engine_.drawsBeforeIn, (std::vector<int>{1, 1, 1, 1, 1}));
  EXPECT_EQ(aheadEngine.drawsBeforeIn, (std::vector<int>{0, 1, 0, 1, 0}));
}

}  // namespace
}  // namespace orvella
