/*
 * Pins down the two binary forms of a text object: the project archive, with a header of 4120
 * bytes, and the buffer, with one of 4128, each followed by 118 bytes a character. The tests read
 * fields at fixed offsets, or alter bytes and load the result again. Input that is cut short or
 * has an impossible count or metrics must be refused with no characters taken over, while font
 * sizes and widths out of range are only clamped.
 */
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#include <gtest/gtest.h>

#include "objects/text_object.h"
#include "platform/archive.h"
#include "tests/objects/text_fixture.h"

namespace orvella {
namespace {

using test::makeChars;
using test::TextFixture;

// Copies the bytes out instead of casting the pointer, because characters are 118 bytes long and
// their fields need not lie on a 4-byte boundary. The offset is not checked against the size.
float floatAt(const QByteArray& b, qsizetype at) {
  float v;
  std::memcpy(&v, b.constData() + at, 4);
  return v;
}
int32_t intAt(const QByteArray& b, qsizetype at) {
  int32_t v;
  std::memcpy(&v, b.constData() + at, 4);
  return v;
}

class TextRecords : public TextFixture {
 protected:
  // Rotation, typing and one parameter get values other than zero, so a field that is dropped or
  // written elsewhere shows up. The return is the third of four characters, which the offset
  // checks rely on.
  std::unique_ptr<CLMXObjectText> sample() {
    auto t = makeText("ab\rc");
    t->ApplyCommand(int32_t{30}, kCmdRotation);
    t->SetTyping(true);
    stTextParams params = t->textParams();
    params.settings[stTextParams::kShadowOffsetX] = -7;
    t->ApplyCommand(params, kCmdShadowX);
    return t;
  }

  static QByteArray archiveOf(const CLMXObjectText& t) {
    ArchiveWriter out;
    t.store(out);
    return out.take();
  }

  static QByteArray bufferOf(const CLMXObjectText& t) {
    ByteWriter out;
    t.WriteBuffer(out);
    return out.take();
  }
};

TEST_F(TextRecords, ArchiveRecordLayout) {
  auto t = sample();
  const QByteArray b = archiveOf(*t);
  ASSERT_EQ(b.size(), 4120 + 4 * 118);
  EXPECT_FLOAT_EQ(floatAt(b, 0), 1.3f);
  EXPECT_EQ(intAt(b, 4), 0);
  EXPECT_EQ(intAt(b, 8), 0);   // extension word
  EXPECT_EQ(intAt(b, 12), 0);  // flag A
  EXPECT_EQ(intAt(b, 16), 1);  // flag B
  EXPECT_EQ(intAt(b, 20), 0);  // locked
  EXPECT_EQ(intAt(b, 24), 30);
  EXPECT_EQ(intAt(b, 28), 1);  // typing
  EXPECT_FLOAT_EQ(floatAt(b, 32), static_cast<float>(t->anchor().x()));
  EXPECT_FLOAT_EQ(floatAt(b, 36), static_cast<float>(t->anchor().y()));
  EXPECT_EQ(intAt(b, 40), 4);
  EXPECT_EQ(intAt(b, 44 + 4 * stTextParams::kShadowOffsetX), -7);
  EXPECT_EQ(intAt(b, 4120 + 2 * 118), 0x0D);  // third character's code
}

TEST_F(TextRecords, ArchiveRoundTripAndExtensionRectangle) {
  auto t = sample();
  QByteArray b = archiveOf(*t);
  CLMXObjectText back;
  ArchiveReader in(b);
  ASSERT_TRUE(back.load(in));
  EXPECT_EQ(archiveOf(back), b);
  EXPECT_EQ(back.GetName(), QStringLiteral("ab\rc"));
  EXPECT_EQ(back.renderCache().GetSize(), 4);

  // A non-zero extension word: 16 more bytes after the characters.
  b[8] = 1;
  // The word at offset 8, now non-zero, announces these four numbers. In the buffer form they come
  // out at offsets 32 to 44.
  const int32_t ext[4] = {1, 2, 3, 4};
  b.append(reinterpret_cast<const char*>(ext), 16);
  CLMXObjectText extended;
  ArchiveReader in2(b);
  ASSERT_TRUE(extended.load(in2));
  EXPECT_EQ(in2.remaining(), 0u);
  ByteWriter w;
  extended.WriteBuffer(w);
  EXPECT_EQ(intAt(w.data(), 32), 1);
  EXPECT_EQ(intAt(w.data(), 44), 4);
}

// Sizes and widths out of range in a damaged file are brought into range as they are read, so
// the metrics table and the scaling arithmetic never see them.
TEST_F(TextRecords, SizesAndWidthsOutOfRangeAreClampedOnRead) {
  // Offsets inside one character record, added up level by level because the size lies in the
  // descriptor within the font. With 4120 in front they reach the first character.
  constexpr qsizetype kSize = offsetof(stCharAttr, font) + offsetof(stFontAttr, desc) +
                              offsetof(stFontDesc, pointSize);
  constexpr qsizetype kWidth = offsetof(stCharAttr, font) + offsetof(stFontAttr, widthPercent);
  // Sizes are held to 1 to 999 and widths to 20 to 400: 5000 becomes 999, -3 becomes 1, and 19
  // becomes 20. The last case is in range and must come through unchanged.
  const struct {
    int32_t size, width, wantSize, wantWidth;
  } cases[] = {{5000, 0, 999, 20}, {-3, 100000, 1, 400}, {0, 19, 1, 20}, {72, 150, 72, 150}};
  for (const auto& c : cases) {
    QByteArray b = archiveOf(*sample());
    std::memcpy(b.data() + 4120 + kSize, &c.size, 4);
    std::memcpy(b.data() + 4120 + kWidth, &c.width, 4);
    CLMXObjectText back;
    ArchiveReader in(b);
    ASSERT_TRUE(back.load(in)) << c.size;
    const stCharAttr ch = back.characters()[0];
    EXPECT_EQ(test::copyOf(ch.font.desc.pointSize), c.wantSize);
    EXPECT_EQ(test::copyOf(ch.font.widthPercent), c.wantWidth);
  }
  // The width command keeps to the same range.
  auto t = sample();
  for (const auto& [given, want] : {std::pair{1000, 400}, std::pair{5, 20}, std::pair{250, 250}}) {
    ASSERT_TRUE(t->ApplyCommand(CharacterSpacing{given, 0, 0, 0}, kCmdCharWidth));
    const stCharAttr ch = t->characters()[0];
    EXPECT_EQ(test::copyOf(ch.font.widthPercent), want) << given;
  }
}

// Metrics no font of the character's size could give are refused with the whole record, from a
// project and from a buffer alike: the layout and the caret take stored metrics as they are.
TEST_F(TextRecords, MetricsNoFontGivesRefuseTheWholeRecord) {
  // The last two cases mark what has to stay allowed at size 10: an advance of 140, and a glyph
  // that starts 42 pixels to the left.
  const struct {
    const char* name;
    qsizetype field;
    int32_t value;
    bool loads;
  } cases[] = {
      {"huge advance", offsetof(stCharAttr, advance), 1845493760, false},
      {"box width", offsetof(stCharAttr, boxWidth), INT32_MAX, false},
      {"box height", offsetof(stCharAttr, boxHeight), -2000000, false},
      {"origin x", offsetof(stCharAttr, originX), INT32_MIN, false},
      {"origin y", offsetof(stCharAttr, originY), 1 << 20, false},
      {"wide glyph", offsetof(stCharAttr, advance), 10 * 14, true},  // ten pixel heights at 10 pt
      {"overhang", offsetof(stCharAttr, originX), -3 * 14, true},
  };
  for (const auto& c : cases) {
    QByteArray archive = archiveOf(*sample());
    std::memcpy(archive.data() + 4120 + 118 + c.field, &c.value, 4);  // the second character
    CLMXObjectText fromArchive;
    ArchiveReader in(archive);
    EXPECT_EQ(fromArchive.load(in), c.loads) << c.name;
    EXPECT_EQ(fromArchive.characters().empty(), !c.loads) << c.name;
    if (!c.loads) {
      EXPECT_EQ(in.status(), ArchiveStatus::BadRecord) << c.name;
    }

    QByteArray buffer = bufferOf(*sample());
    std::memcpy(buffer.data() + 4128 + 118 + c.field, &c.value, 4);
    CLMXObjectText fromBuffer(&page);
    ByteReader bin(buffer);
    EXPECT_EQ(fromBuffer.ReadBuffer(bin, false), c.loads) << c.name;
    EXPECT_EQ(fromBuffer.characters().empty(), !c.loads) << c.name;
  }
}

TEST_F(TextRecords, ShortOrOversizedArchivesFailAndChangeNothing) {
  const QByteArray b = archiveOf(*sample());
  for (qsizetype size = 0; size < b.size(); ++size) {
    CLMXObjectText t;
    ArchiveReader in(QByteArrayView(b.constData(), size));
    // Failure may show in either place, the return value or the state of the reader, so both are
    // looked at.
    EXPECT_FALSE(t.load(in) && in.ok()) << "prefix " << size;
    EXPECT_TRUE(t.characters().empty()) << "prefix " << size;
  }
  // A count larger than the bytes that follow is refused before anything is allocated.
  QByteArray huge = b;
  // Positive even as a signed number, so a test for below zero would not stop it. It has to be
  // compared with the bytes left, of which each character needs 118.
  const uint32_t count = 0x7FFFFFFF;
  std::memcpy(huge.data() + 40, &count, 4);
  CLMXObjectText t;
  ArchiveReader in(huge);
  EXPECT_FALSE(t.load(in));
  EXPECT_EQ(in.status(), ArchiveStatus::BadCount);
}

TEST_F(TextRecords, BufferRecordLayoutAndSize) {
  auto t = sample();
  const QByteArray b = bufferOf(*t);
  // GetBufferSize has to agree with what WriteBuffer really writes. Here the count follows the
  // settings, at 4124, whereas the archive has it ahead of them, at 40.
  ASSERT_EQ(b.size(), t->GetBufferSize());
  EXPECT_EQ(t->GetBufferSize(), 4128 + 4 * 118);
  EXPECT_EQ(intAt(b, 0), 1);
  EXPECT_EQ(intAt(b, 16), 30);
  EXPECT_EQ(intAt(b, 20), 1);
  EXPECT_FLOAT_EQ(floatAt(b, 24), static_cast<float>(t->anchor().x()));
  EXPECT_EQ(intAt(b, 48 + 4 * stTextParams::kShadowOffsetX), -7);
  EXPECT_EQ(intAt(b, 4124), 4);
  EXPECT_EQ(intAt(b, 4128 + 2 * 118), 0x0D);
}

TEST_F(TextRecords, BufferAlwaysHoldsTheWholeTextEvenWhileEditing) {
  auto t = makeText("abcde");
  edit(*t, 2);
  EXPECT_EQ(bufferOf(*t).size(), 4128 + 5 * 118);  // no selection
  t->setSelection(1, 4);
  EXPECT_EQ(bufferOf(*t).size(), 4128 + 5 * 118);
  // The copy command's record holds only the selection.
  ByteWriter copy;
  // Characters 1 to 3 make 3 * 118 = 354 bytes after the header.
  t->WriteSelectionBuffer(copy);
  EXPECT_EQ(static_cast<int32_t>(copy.data().size()), t->GetSelectionBufferSize());
  EXPECT_EQ(copy.data().size(), 4128 + 354);
  EXPECT_EQ(intAt(copy.data(), 4124), 3);
  EXPECT_EQ(intAt(copy.data(), 4128), 'b');
}

TEST_F(TextRecords, BufferRoundTripPlacesTheTextInView) {
  auto t = sample();
  const QByteArray b = bufferOf(*t);
  CLMXObjectText back(&page);
  ByteReader in(b);
  // true asks for the text to be placed in view. It already is, so neither its rectangle nor its
  // bytes may change.
  ASSERT_TRUE(back.ReadBuffer(in, true));
  EXPECT_EQ(in.remaining(), 0u);
  EXPECT_EQ(bufferOf(back), b);
  EXPECT_EQ(back.displayRect(), t->displayRect());

  // Placed outside the visible page: centred into it.
  page.scroll = QPoint(0, 5000);
  CLMXObjectText moved(&page);
  ByteReader in2(b);
  ASSERT_TRUE(moved.ReadBuffer(in2, true));
  EXPECT_TRUE(page.IsRectVisible(moved.displayRect()));
}

TEST_F(TextRecords, DamagedBuffersAreRefusedWhole) {
  const QByteArray b = bufferOf(*sample());
  for (qsizetype size = 0; size < b.size(); ++size) {
    CLMXObjectText t(&page);
    ByteReader in(QByteArrayView(b.constData(), size));
    EXPECT_FALSE(t.ReadBuffer(in, false)) << "prefix " << size;
    EXPECT_TRUE(t.characters().empty());
  }
  QByteArray wrongType = b;
  wrongType[0] = 2;
  QByteArray hugeCount = b;
  // In 32 bits, 4128 + count * 118 would wrap round to 4010, less than the record holds, so such a
  // sum could not tell that this count is wrong.
  const uint32_t count = 0xFFFFFFFF;
  std::memcpy(hugeCount.data() + 4124, &count, 4);
  for (const QByteArray& bad : {wrongType, hugeCount}) {
    CLMXObjectText t(&page);
    ByteReader in(bad);
    EXPECT_FALSE(t.ReadBuffer(in, false));
  }
}

TEST_F(TextRecords, PastingIntoAnEditedTextInsertsAtTheCaret) {
  auto source = makeText("XY");
  const QByteArray b = bufferOf(*source);
  auto t = makeText("abc");
  edit(*t, 1);
  t->setSelection(0, 1);
  ByteReader in(b);
  // While a text is edited, a buffer is merged into it and does not replace it. Unlike typing,
  // this keeps the selected a: the selection is only dropped, XY goes in at caret 1 and the caret
  // ends at 3.
  ASSERT_TRUE(t->ReadBuffer(in, false));
  EXPECT_EQ(t->GetName(), QStringLiteral("aXYbc"));
  EXPECT_EQ(t->caret(), 3);
  EXPECT_FALSE(t->hasSelection());
  EXPECT_EQ(t->renderCache().GetSize(), 5);
}

}  // namespace
}  // namespace orvella
