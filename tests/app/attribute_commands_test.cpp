#include "app/attribute_commands.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include <QFile>

#include "project/document.h"
#include "project/project_manager.h"
#include "project/undo_store.h"
#include "records/style_records.h"
#include "tests/app/attribute_fakes.h"
#include "tests/app/frame_fixture.h"

namespace orvella {
namespace {

using test::FakeFields;
using test::FakeHost;
using test::StubObject;

class AttributeCommandsTest : public test::FrameFixture {
 protected:
  void SetUp() override {
    test::FrameFixture::SetUp();
    ASSERT_NE(openProject("p"), nullptr);
    project = frame->GetActiveProject();
    reset();
  }

  // A fresh start for one case of a table: no objects, plain blocks and effect, new commands.
  void reset() {
    for (int32_t i = 0; i < project->pageCount(); ++i) {
      project->GetPage(i)->DeleteAllObjects();
      project->GetPage(i)->setEffect(kDefaultPageEffect);
    }
    for (stAttribute* block : {&frame->defaultBlock(), &frame->selectionAttributes()}) {
      std::memset(&block->textParams, 0, sizeof block->textParams);
      block->font.desc.pointSize = 36;
      block->font.widthPercent = 100;
      block->font.letterSpacing = 0;
      block->font.leading = 0;
      block->font.shear = 0;
      for (stLayer& layer : block->layerSet.layers) {
        layer.fillType = 0;
        layer.color = 0xFF000000u;
      }
    }
    fields = FakeFields();
    host = std::make_unique<FakeHost>(*frame);
    host->fields = &fields;
    commands = std::make_unique<AttributeCommands>(*host);
  }

  CPageManager* page() const { return frame->GetCurrentPage(); }

  StubObject* add(CPageManager* on, int32_t type, bool select) {
    auto* object = static_cast<StubObject*>(on->AddObject(std::make_unique<StubObject>(on, type)));
    if (select) on->AddToSelection(object);
    return object;
  }

  // As the router runs a command: the state first, and a disabled command never runs.
  bool run(int id) {
    CommandState state;
    EXPECT_TRUE(commands->onUpdate(id, &state)) << id;
    if (state.enabled) commands->onCommand(id);
    return state.enabled;
  }

  // The operator types into a field and finishes the entry there.
  bool enter(int id, const QString& text) {
    fields.texts[id] = text;
    fields.active.insert(id);
    const bool enabled = run(id);
    fields.active.erase(id);
    return enabled;
  }

  size_t undoCount() const { return project->undoStore()->undoCount(); }

  CProjectManager* project = nullptr;
  FakeFields fields;
  std::unique_ptr<FakeHost> host;
  std::unique_ptr<AttributeCommands> commands;
};

int32_t edgeSize(const stAttribute& block) { return block.textParams.settings[stTextParams::kEdgeSize]; }

// The target-block rule ----------------------------------------------------------------------

TEST_F(AttributeCommandsTest, EachControlEditsTheBlockTheSelectionGivesIt) {
  enum Result { Disabled, DefaultOnly, Selection };
  struct Case {
    const char* name;
    std::vector<int32_t> selected;  // object types
    Result edge, alpha, size, width, leading;
  };
  const Case cases[] = {
      {"nothing", {}, DefaultOnly, DefaultOnly, DefaultOnly, DefaultOnly, DefaultOnly},
      {"one text", {kObjectText}, Selection, Selection, Selection, Selection, Selection},
      {"one timer", {kObjectTimerClock}, Selection, Selection, Selection, Selection, Selection},
      {"one shape", {kObjectShape}, Selection, Selection, DefaultOnly, Disabled, Disabled},
      {"text and shape", {kObjectText, kObjectShape}, Selection, Selection, Selection, Disabled, Disabled},
      {"two texts", {kObjectText, kObjectText}, Selection, Selection, Selection, Disabled, Disabled},
      {"one picture", {kObjectPicture}, Disabled, Disabled, DefaultOnly, Disabled, Disabled},
  };
  struct Control {
    int id;
    QString entry;
    Result Case::*result;
    int32_t (*read)(const stAttribute&);
  };
  const Control controls[] = {
      {225, "7", &Case::edge, [](const stAttribute& b) { return edgeSize(b); }},
      {218, "77", &Case::alpha, [](const stAttribute& b) { return int32_t(b.layerSet.layers[0].color >> 24); }},
      {203, "48", &Case::size, [](const stAttribute& b) { return b.font.desc.pointSize; }},
      {723, "150", &Case::width, [](const stAttribute& b) { return b.font.widthPercent; }},
      {725, "9", &Case::leading, [](const stAttribute& b) { return b.font.leading; }},
  };
  for (const Case& c : cases) {
    for (const Control& control : controls) {
      reset();
      std::vector<StubObject*> objects;
      for (int32_t type : c.selected) objects.push_back(add(page(), type, true));
      const int32_t defaultBefore = control.read(frame->defaultBlock());
      const int32_t selectionBefore = control.read(frame->selectionAttributes());
      const std::string where = std::string(c.name) + ", control " + std::to_string(control.id);

      const bool enabled = enter(control.id, control.entry);
      const Result expected = c.*control.result;
      EXPECT_EQ(enabled, expected != Disabled) << where;
      const int32_t value = control.entry.toInt();
      EXPECT_EQ(control.read(frame->defaultBlock()), expected == DefaultOnly ? value : defaultBefore) << where;
      EXPECT_EQ(control.read(frame->selectionAttributes()), expected == Selection ? value : selectionBefore)
          << where;
      // Only the selection block is sent on, and only to objects of the command's family.
      for (StubObject* object : objects) {
        const bool family = control.id == 225 || control.id == 218 ? object->GetType() != kObjectPicture
                                                                    : CPageManager::HasTextAttributes(*object);
        const bool reached = !object->received.empty();
        EXPECT_EQ(reached, expected == Selection && family) << where << ", object type " << object->GetType();
      }
    }
  }
}

TEST_F(AttributeCommandsTest, EntriesAreParsedAndClampedToEachFieldsRange) {
  struct Case {
    int id;
    const char* text;
    int32_t stored;
  };
  const Case cases[] = {
      {218, "300", 255},   {218, "-1", 0},     {232, "-5", -5},   {232, "-60", -50},  {233, "+7", 7},
      {225, "abc", 0},     {225, "12x", 12},   {225, " 31", 30},  {226, "21", 20},    {234, "-3", 0},
      {726, "-11", -10},   {724, "101", 100},  {723, "19", 20},   {723, "99999999999999999999", 400},
      {723, "-99999999999999999999", 20},      {203, "0", 1},     {203, "-5", 1},     {203, "1000000", 999},
      {203, "99999999999999999999", 999},      {760, "11", 10},   {761, "0", 1},      {762, "601", 600},
      {763, "-1", 0},
  };
  for (const Case& c : cases) {
    reset();
    add(page(), kObjectText, true);
    ASSERT_TRUE(enter(c.id, QString::fromLatin1(c.text))) << c.id << " " << c.text;
    int32_t stored = 0;
    const stAttribute& block = frame->selectionAttributes();
    switch (c.id) {
      case 218: stored = int32_t(block.layerSet.layers[0].color >> 24); break;
      case 203: stored = block.font.desc.pointSize; break;
      case 723: stored = block.font.widthPercent; break;
      case 724: stored = block.font.letterSpacing; break;
      case 726: stored = block.font.shear; break;
      case 760: stored = frame->GetCurrentIndexPage()->effect().inSpeed; break;
      case 761: stored = frame->GetCurrentIndexPage()->effect().outSpeed; break;
      case 762: stored = frame->GetCurrentIndexPage()->effect().holdSeconds; break;
      case 763: stored = frame->GetCurrentIndexPage()->effect().gapSeconds; break;
      default: stored = block.textParams.settings[c.id == 225 ? 3 : c.id == 226 ? 5 : c.id == 232 ? 9 : c.id == 233 ? 10 : 13];
    }
    EXPECT_EQ(stored, c.stored) << c.id << " " << c.text;
    EXPECT_EQ(fields.written[c.id], QString::number(c.stored)) << "the clamped value is written back";
  }
}

TEST_F(AttributeCommandsTest, StepCommandsMoveOneSettingAndSendItUnderTheFieldsId) {
  struct Case {
    int id;
    int32_t start;
    int32_t expected;
    int32_t sentAs;
  };
  // Effect settings 3 edge, 4 outline, 9 and 10 shadow offsets; then width, spacing, leading, size.
  const Case cases[] = {
      {228, 29, 30, 225}, {228, 30, 30, 225}, {229, 0, 0, 225},    {230, 4, 5, 225},   {231, 4, 3, 225},
      {235, 50, 50, 232}, {236, -50, -50, 232}, {237, 0, 1, 233},  {238, 0, -1, 233},  {741, 400, 400, 723},
      {742, 100, 99, 723}, {743, -1, 0, 724},  {744, -100, -100, 724}, {727, 5, 6, 725}, {728, 5, 4, 725},
      {204, 999, 999, 203}, {205, 2, 1, 203},  {205, 1, 1, 203},
  };
  // Byte offsets in the block: the records are packed, so no pointer to a field is taken.
  auto slot = [](int id) -> size_t {
    const size_t params = offsetof(stAttribute, textParams), font = offsetof(stAttribute, font);
    switch (id) {
      case 228: case 229: return params + 3 * 4;
      case 230: case 231: return params + 4 * 4;
      case 235: case 236: return params + 9 * 4;
      case 237: case 238: return params + 10 * 4;
      case 741: case 742: return font + offsetof(stFontAttr, widthPercent);
      case 743: case 744: return font + offsetof(stFontAttr, letterSpacing);
      case 727: case 728: return font + offsetof(stFontAttr, leading);
      default: return font + offsetof(stFontAttr, desc) + offsetof(stFontDesc, pointSize);
    }
  };
  auto bytes = [this] { return reinterpret_cast<char*>(&frame->selectionAttributes()); };
  for (const Case& c : cases) {
    reset();
    StubObject* text = add(page(), kObjectText, true);
    std::memcpy(bytes() + slot(c.id), &c.start, sizeof c.start);
    ASSERT_TRUE(run(c.id)) << c.id;
    int32_t now = 0;
    std::memcpy(&now, bytes() + slot(c.id), sizeof now);
    EXPECT_EQ(now, c.expected) << c.id << " from " << c.start;
    EXPECT_EQ(text->codes(), std::vector<int32_t>{c.sentAs}) << c.id;
    // The object gets the whole block or format, with the new setting in it.
    const stAttribute& block = frame->selectionAttributes();
    if (const auto* params = text->last<stTextParams>(c.sentAs)) {
      EXPECT_EQ(std::memcmp(params, &block.textParams, sizeof *params), 0) << c.id;
    } else if (const auto* spacing = text->last<CharacterSpacing>(c.sentAs)) {
      const int32_t width = block.font.widthPercent, letters = block.font.letterSpacing, lines = block.font.leading;
      EXPECT_EQ(spacing->width, width) << c.id;
      EXPECT_EQ(spacing->spacing, letters) << c.id;
      EXPECT_EQ(spacing->leading, lines) << c.id;
    } else if (const auto* desc = text->last<stFontDesc>(c.sentAs)) {
      const int32_t size = desc->pointSize;
      EXPECT_EQ(size, c.expected) << c.id;
    } else {
      ADD_FAILURE() << c.id << ": the object got no value of the command's kind";
    }
  }
}

}  // namespace
}  // namespace orvella
