#pragma once

// Text objects on a fake page, measured by a fixed metrics source: every glyph's advance and box
// are its pixel size, its top lies at the table's ascent; a space advances half that. Layout,
// caret and resize tests then know every position exactly.

#include <set>
#include <vector>

#include <QString>

#include <gtest/gtest.h>

#include "objects/text_object.h"
#include "objects/text_services.h"
#include "render/text_layout.h"
#include "tests/objects/fake_page.h"

namespace orvella::test {

// Copies a field of a packed record, which may not be bound to a reference (EXPECT_EQ does).
template <class T>
T copyOf(T v) {
  return v;
}

class FakeMetrics : public TextMetricsSource {
 public:
  void measure(stCharAttr& ch, bool useWidthAndShear) const override {
    ++calls;
    const int32_t px = fontPixelSize(static_cast<float>(ch.font.desc.pointSize));
    const int32_t width = useWidthAndShear ? px * ch.font.widthPercent / 100 : px;
    const int32_t ascent = fontSizeMetric(ch.font.desc.pointSize).ascent;
    const int32_t code = ch.code & 0xFFFF;
    if (code == 0x0D) {
      ch.boxWidth = 0, ch.boxHeight = px, ch.originX = 0, ch.advance = 0, ch.originY = ascent;
    } else if (code == 0x20) {
      ch.boxWidth = width / 2, ch.boxHeight = px, ch.originX = 0, ch.advance = width / 2, ch.originY = ascent;
    } else {
      ch.boxWidth = width, ch.boxHeight = px, ch.originX = 0, ch.advance = width, ch.originY = ascent;
    }
  }
  mutable int calls = 0;
};

class FakeCatalog : public FontCatalog {
 public:
  bool isInstalled(const QString& face, uint8_t, uint8_t) const override {
    return installed.count(face) != 0;
  }
  std::set<QString> installed{QStringLiteral("Test Face")};
};

inline stFontAttr testFormat(int32_t size = 10, const QString& face = QStringLiteral("Test Face")) {
  stFontAttr f{};
  f.desc.charset = 1;
  f.desc.pitchAndFamily = 0x22;
  f.desc.pointSize = size;
  setFaceName(f.desc, face);
  f.widthPercent = 100;
  return f;
}

inline std::vector<stCharAttr> makeChars(const QString& text, const stFontAttr& format = testFormat(),
                                         uint32_t colour = 0xFFFFFFFF) {
  std::vector<stCharAttr> out;
  for (QChar c : text) {
    stCharAttr ch = blankCharAttr();
    ch.code = c.unicode();
    ch.font = format;
    ch.color = colour;
    textMetrics().measure(ch, true);
    out.push_back(ch);
  }
  return out;
}

inline QString textOf(const CLMXObjectText& t) {
  QString s;
  for (const stCharAttr& c : t.characters()) s.append(QChar(static_cast<char16_t>(c.code)));
  return s;
}

class TextFixture : public ::testing::Test {
 protected:
  TextFixture() {
    setTextMetrics(&metrics);
    setFontCatalog(&catalog);
    editorContext.defaults.font = testFormat();
    editorContext.selection.font = testFormat();
    editorContext.defaults.layerSet.layers[0].color = 0xFFFFFFFF;
    editorContext.selection.layerSet.layers[0].color = 0xFFFFFFFF;
    page.editorContext = &editorContext;
    page.rect = {0, 0, 1000, 600};
  }
  ~TextFixture() override {
    if (CLMXObjectText::editingObject()) CLMXObjectText::editingObject()->EndEditing();
    setTextMetrics(nullptr);
    setFontCatalog(nullptr);
  }

  // A prepared text at logical anchor (100, 100) on the page.
  std::unique_ptr<CLMXObjectText> makeText(const QString& text) {
    auto t = std::make_unique<CLMXObjectText>(&page);
    t->SetCharacters(makeChars(text), 100, 100);
    t->Prepare();
    return t;
  }

  // Starts editing with the caret at index.
  void edit(CLMXObjectText& t, int caret) {
    ASSERT_TRUE(t.BeginEditing(0, 0, true));
    t.setCaret(caret);
  }

  FakeMetrics metrics;
  FakeCatalog catalog;
  FakeEditorContext editorContext;
  FakePage page;
};

}  // namespace orvella::test
