#include "records/fixed_string.h"

#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "records/attribute_records.h"
#include "records/environment.h"
#include "records/record_bytes.h"

namespace orvella {
namespace {

TEST(FixedString, ReadStopsAtTerminatorOrFieldEnd) {
  struct Case { std::u16string field; size_t units; QString expected; };
  const Case cases[] = {
      {u"", 0, ""},
      {std::u16string(4, u'\0'), 4, ""},
      {std::u16string(u"ab\0cd", 5), 5, "ab"},
      {u"abcd", 4, "abcd"},                 // full field, no terminator
      {u"abcdef", 4, "abcd"},               // never past `units`
      {std::u16string(u"\xD55C\xAE00\0", 3), 3, QString::fromUtf8("\uD55C\uAE00")},
  };
  for (const Case& c : cases) {
    // An exact-size heap copy, so reading one unit too far is an ASan error.
    auto field = std::make_unique<char16_t[]>(c.units);
    std::copy_n(c.field.data(), c.units, field.get());
    EXPECT_EQ(fixedToString(field.get(), c.units), c.expected) << c.expected.toStdString();
  }
}

TEST(FixedString, WriteRefusesWhatDoesNotFitWithItsTerminator) {
  constexpr size_t kUnits = 260;
  struct Case { qsizetype length; bool stored; };
  const Case cases[] = {{0, true}, {1, true}, {259, true}, {260, false}, {261, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    std::vector<char16_t> field(kUnits, u'#');
    const QString s(c.length, QChar(u'p'));
    EXPECT_EQ(stringToFixed(s, field.data(), kUnits), c.stored);
    if (c.stored) {
      EXPECT_EQ(fixedToString(field.data(), kUnits), s);
      for (size_t i = c.length; i < kUnits; ++i) ASSERT_EQ(field[i], u'\0') << i;
    } else {
      EXPECT_EQ(field, std::vector<char16_t>(kUnits, u'#'));
    }
  }
  char16_t none = u'#';
  EXPECT_FALSE(stringToFixed(QString(), &none, 0));
  EXPECT_EQ(none, u'#');
}

// The fixed fields of the stored records, read from a record filled completely with non-NUL
// units (as a checksum-valid file may hold them): each gives exactly its own units, never the
// bytes that follow it; writing refuses the full length and accepts one unit less.
TEST(FixedString, RecordFieldsAreBounded) {
  struct Field {
    const char* name;
    size_t size;    // of the record
    size_t offset;  // of the field
    size_t units;
    std::function<QString(const void*)> read;
    std::function<bool(void*, QStringView)> write;
  };
  const Field fields[] = {
      {"face name", sizeof(stFontDesc), offsetof(stFontDesc, faceName), 32,
       [](const void* r) { return faceName(*static_cast<const stFontDesc*>(r)); },
       [](void* r, QStringView s) { return setFaceName(*static_cast<stFontDesc*>(r), s); }},
      {"texture path", sizeof(stLayer), offsetof(stLayer, texturePath), 260,
       [](const void* r) { return texturePath(*static_cast<const stLayer*>(r)); },
       [](void* r, QStringView s) { return setTexturePath(*static_cast<stLayer*>(r), s); }},
      {"background image", sizeof(stEnvironment), offsetof(stEnvironment, backgroundImage), 260,
       [](const void* r) { return backgroundImagePath(*static_cast<const stEnvironment*>(r)); },
       [](void* r, QStringView s) { return setBackgroundImagePath(*static_cast<stEnvironment*>(r), s); }},
  };
  for (const Field& f : fields) {
    SCOPED_TRACE(f.name);
    // Exact-size heap record, every byte 0x41 ('A' in each unit), at an odd address.
    auto storage = std::make_unique<unsigned char[]>(f.size + 1);
    unsigned char* record = storage.get() + 1;
    std::fill_n(record, f.size, 0x41);
    const QString full(qsizetype(f.units), QChar(0x4141));
    EXPECT_EQ(f.read(record), full);

    const std::vector<unsigned char> before(record, record + f.size);
    EXPECT_FALSE(f.write(record, full));
    EXPECT_EQ(std::vector<unsigned char>(record, record + f.size), before);

    const QString longest(qsizetype(f.units - 1), QChar(u'x'));
    EXPECT_TRUE(f.write(record, longest));
    EXPECT_EQ(f.read(record), longest);
    // Only the field changed: the terminator went into its last unit.
    for (size_t i = 0; i < f.size; ++i) {
      if (i < f.offset || i >= f.offset + 2 * f.units) {
        ASSERT_EQ(record[i], 0x41) << i;
      }
    }
    EXPECT_EQ(record[f.offset + 2 * f.units - 2], 0);
    EXPECT_EQ(record[f.offset + 2 * f.units - 1], 0);
  }
}

}  // namespace
}  // namespace orvella
