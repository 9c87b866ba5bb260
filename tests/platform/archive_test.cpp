/*
 * Pins the byte format of ArchiveWriter and ArchiveReader: strings, counts, and objects tagged by
 * class. Three small record classes, created through a shared registry, are written and read back
 * against hand-written bytes. Classes and objects share one running index per archive, so the tag
 * of a later object depends on everything stored before it. The remaining tests feed damaged,
 * truncated or badly typed data and check that the reader keeps its first fault with its offset
 * and leaves the caller's list alone.
 */
#include "platform/archive.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>

namespace orvella {
namespace {

// Building a reader from a temporary byte array must not compile. The tests therefore keep the
// bytes in a named object, or in the writer, that lives longer than the reader.
static_assert(!std::is_constructible_v<ArchiveReader, QByteArray&&>);

// load returns true even when the string could not be read: the fault is held by the reader, which
// fails the list on its own.
struct Text : ArchiveObject {
  QString text;
  explicit Text(QString t = {}) : text(std::move(t)) {}
  std::string_view className() const override { return "CTestText"; }
  void store(ArchiveWriter& out) const override { out.writeString(text); }
  bool load(ArchiveReader& in) override {
    text = in.readString();
    return true;
  }
};

// Refuses a negative value, like a record with a field out of range.
struct Value : ArchiveObject {
  int32_t value;
  explicit Value(int32_t v = 0) : value(v) {}
  std::string_view className() const override { return "CTestValue"; }
  void store(ArchiveWriter& out) const override { out.i32(value); }
  bool load(ArchiveReader& in) override {
    value = in.i32();
    return value >= 0;
  }
};

// Stores its children as a nested object list in the same archive, so they draw on the same class
// and object numbering. The nested result is passed up, and a failure inside fails the holder as
// well.
struct Holder : ArchiveObject {
  std::vector<std::unique_ptr<ArchiveObject>> children;
  std::string_view className() const override { return "CTestHolder"; }
  void store(ArchiveWriter& out) const override { out.writeObjectList(children); }
  bool load(ArchiveReader& in) override { return in.readObjectList(children); }
};

// Built once, on first use. The names must equal what className returns, since the writer puts
// that name in the tag and the reader looks it up here to create an empty object before load fills
// it.
const ArchiveClassRegistry& testClasses() {
  static const ArchiveClassRegistry classes = [] {
    ArchiveClassRegistry c;
    c.add("CTestText", 0, [] { return std::make_unique<Text>(); });
    c.add("CTestValue", 0, [] { return std::make_unique<Value>(); });
    c.add("CTestHolder", 0, [] { return std::make_unique<Holder>(); });
    return c;
  }();
  return classes;
}

// fromHex skips characters that are not hex digits, so the spaces in the test strings only group
// the fields.
QByteArray hex(const char* h) { return QByteArray::fromHex(h); }

// A new-class tag of schema 0: 0xFFFF, schema, name length, name.
QByteArray newClass(const QByteArray& name) {
  // The name length is a 16-bit little-endian number whose high byte is fixed at zero, so this
  // works for names of up to 255 bytes. CTestText gives 2 + 2 + 2 + 9 = 15 bytes.
  return hex("FFFF 0000") + char(name.size()) + '\0' + name;
}

std::unique_ptr<Holder> holderOf(std::unique_ptr<ArchiveObject> child) {
  auto h = std::make_unique<Holder>();
  h->children.push_back(std::move(child));
  return h;
}

// The classes and values of a list, nested lists in brackets: "T:a V:7 H[V:1]".
std::string describe(const std::vector<std::unique_ptr<ArchiveObject>>& list) {
  std::string s;
  for (const auto& o : list) {
    if (!s.empty()) s += ' ';
    // An object matches at most one of the three casts. A null or foreign object would add no text
    // of its own.
    if (auto* t = dynamic_cast<const Text*>(o.get())) s += "T:" + t->text.toStdString();
    if (auto* v = dynamic_cast<const Value*>(o.get())) s += "V:" + std::to_string(v->value);
    if (auto* h = dynamic_cast<const Holder*>(o.get())) s += "H[" + describe(h->children) + "]";
  }
  return s;
}

TEST(Archive, StringLengthFormsBothWays) {
  struct Case { size_t units; QByteArray prefix; };
  // The prefix FF, FEFF marks 16-bit text and is followed by the shortest length that fits. A byte
  // holds up to 254, since FF announces a 16-bit length; that holds up to 0xFFFD, and from 0xFFFE
  // on FFFF announces a 32-bit one.
  const Case cases[] = {
      {0, hex("FF FEFF 00")},
      {1, hex("FF FEFF 01")},
      {254, hex("FF FEFF FE")},
      {255, hex("FF FEFF FF FF00")},
      {0xFFFD, hex("FF FEFF FF FDFF")},
      {0xFFFE, hex("FF FEFF FF FFFF FEFF0000")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.units);
    QString text;
    QByteArray units;
    for (size_t i = 0; i < c.units; ++i) {
      // The cast wraps the value at 16 bits, so long strings run through the whole range. Lone
      // surrogates must come back unchanged, which a detour through UTF-8 would not allow.
      const char16_t u = static_cast<char16_t>(0xD55C + i * 7);  // surrogates included
      text += QChar(u);
      units += char(u & 0xFF);
      units += char(u >> 8);
    }
    ArchiveWriter w;
    w.writeString(text);
    EXPECT_EQ(w.data(), c.prefix + units);

    ArchiveReader r(w.data());
    EXPECT_EQ(r.readString(), text);
    EXPECT_EQ(r.status(), ArchiveStatus::Ok);
    EXPECT_EQ(r.remaining(), 0u);
  }
}

TEST(Archive, ReadsEightBitAndWideLengthForms) {
  struct Case { AnsiCodePage cp; QByteArray bytes; QString text; };
  // Without the FEFF mark the length counts bytes in the reader's code page: four bytes give four
  // characters in Cp1252 but two in Cp949. The last case climbs through each escape up to a 64-bit
  // length of 1.
  const Case cases[] = {
      {AnsiCodePage::Cp1252, hex("04 436166E9"), QString::fromUtf8("Caf\u00e9")},
      {AnsiCodePage::Cp949, hex("04 C7D1B1DB"), QString::fromUtf8("\uD55C\uAE00")},
      {AnsiCodePage::Cp949, hex("FF 0300 616263"), "abc"},
      {AnsiCodePage::Cp1252, hex("FF FFFF 03000000 616263"), "abc"},
      // Wider length forms than needed, as another writer may produce them.
      {AnsiCodePage::Cp1252, hex("FF FEFF FF 0100 5CD5"), QString::fromUtf8("\uD55C")},
      {AnsiCodePage::Cp1252, hex("FF FEFF FF FFFF FFFFFFFF 0100000000000000 4100"), "A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes.toHex().toStdString());
    ArchiveReader r(c.bytes);
    r.setCodePage(c.cp);
    EXPECT_EQ(r.readString(), c.text);
    EXPECT_EQ(r.status(), ArchiveStatus::Ok);
    EXPECT_EQ(r.remaining(), 0u);
  }
}

TEST(Archive, CountForms) {
  struct Case { size_t count; QByteArray bytes; };
  // A count is a 16-bit word up to 0xFFFE. The word 0xFFFF is the escape to 32 bits, so the count
  // 0xFFFF itself already needs the long form.
  const Case cases[] = {
      {0, hex("0000")},
      {0xFFFE, hex("FEFF")},
      {0xFFFF, hex("FFFF FFFF0000")},
      {0x10000, hex("FFFF 00000100")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    ArchiveWriter w;
    w.writeCount(c.count);
    EXPECT_EQ(w.data(), c.bytes);
    // Room for that many one-byte items.
    const QByteArray data = c.bytes + QByteArray(static_cast<qsizetype>(c.count), '\0');
    ArchiveReader r(data);
    // The argument is the least number of bytes an item takes; the reader refuses a count that the
    // remaining bytes cannot hold.
    EXPECT_EQ(r.readCount(1), c.count);
    EXPECT_EQ(r.status(), ArchiveStatus::Ok);
  }
}

TEST(Archive, ClassTagsAndIndexesAcrossTheArchive) {
  std::vector<std::unique_ptr<ArchiveObject>> flat;
  flat.push_back(std::make_unique<Text>("a"));
  flat.push_back(std::make_unique<Value>(7));
  flat.push_back(std::make_unique<Value>(8));
  std::vector<std::unique_ptr<ArchiveObject>> nested;
  nested.push_back(holderOf(std::make_unique<Value>(1)));
  nested.push_back(std::make_unique<Value>(2));

  struct Case {
    const std::vector<std::unique_ptr<ArchiveObject>>* list;
    QByteArray bytes;
    std::string read;
  };
  const Case cases[] = {
      // Text is class 1, its object 2; Value class 3, object 4; so the third object tags 0x8003.
      {&flat,
       hex("0300") + newClass("CTestText") + hex("FFFEFF01 6100") + newClass("CTestValue") +
           hex("07000000") + hex("0380 08000000"),
       "T:a V:7 V:8"},
      // The holder (class 1, object 2) numbers its child's class 3 before the next top object.
      {&nested,
       hex("0200") + newClass("CTestHolder") + hex("0100") + newClass("CTestValue") +
           hex("01000000") + hex("0380 02000000"),
       "H[V:1] V:2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.read);
    ArchiveWriter w;
    // Writer and reader are each checked against the expected bytes. The reader gets those and not
    // the writer's output, so a mistake shared by both cannot cancel out.
    w.writeObjectList(*c.list);
    EXPECT_EQ(w.data().toHex(' '), c.bytes.toHex(' '));

    ArchiveReader r(c.bytes, &testClasses());
    std::vector<std::unique_ptr<ArchiveObject>> list;
    EXPECT_TRUE(r.readObjectList(list));
    EXPECT_EQ(describe(list), c.read);
    EXPECT_EQ(r.remaining(), 0u);
  }

  // The null object stands alone; it takes no index.
  ArchiveWriter w;
  w.writeObject(nullptr);
  EXPECT_EQ(w.data(), hex("0000"));
  ArchiveReader r(w.data(), &testClasses());
  EXPECT_EQ(r.readObject(), nullptr);
  EXPECT_TRUE(r.ok());
}

TEST(Archive, ClassIndexFromTheBigFormOn) {
  // Value takes index 1 and its objects 2 ... 0x7FFE, so Text becomes class 0x7FFF.
  constexpr size_t kValues = 0x7FFD;
  const Value value(3);
  const Text text("z");
  ArchiveWriter w;
  for (size_t i = 0; i < kValues; ++i) w.writeObject(&value);
  // Marks where the Text tags begin, so the comparison skips the long run of values before them.
  const size_t textAt = w.position();
  w.writeObject(&text);
  w.writeObject(&text);
  w.writeObject(&value);
  // A short class tag is 0x8000 plus the index, and 0x8000 + 0x7FFF would be 0xFFFF, the new-class
  // mark. The second Text therefore uses the word 0x7FFF followed by the 32-bit tag 0x80007FFF.
  // Value still has index 1 and keeps the short tag 0x8001.
  EXPECT_EQ(w.data().mid(static_cast<qsizetype>(textAt)).toHex(' '),
            (newClass("CTestText") + hex("FFFEFF01 7A00") + hex("FF7F FF7F0080 FFFEFF01 7A00") +
             hex("0180 03000000"))
                .toHex(' '));

  ArchiveReader r(w.data(), &testClasses());
  for (size_t i = 0; i < kValues; ++i) ASSERT_NE(r.readObject<Value>(), nullptr) << i;
  EXPECT_EQ(r.readObject<Text>()->text, "z");
  EXPECT_EQ(r.readObject<Text>()->text, "z");
  EXPECT_EQ(r.readObject<Value>()->value, 3);
  EXPECT_EQ(r.status(), ArchiveStatus::Ok);
  EXPECT_EQ(r.remaining(), 0u);
}

TEST(Archive, HostileDataFailsWithItsFaultAndOffset) {
  const QByteArray value7 = newClass("CTestValue") + hex("07000000");  // class 1, object 2
  const QByteArray textClass = newClass("CTestText");
  // Offsets count the two bytes of the list count: the first Value takes 16 + 4 bytes, so the next
  // object starts at 22, and the string after the Text class tag starts at 17.
  const size_t afterValue = 2 + value7.size();
  const size_t textString = 2 + textClass.size();
  // Holders nested one per level: the first at 2, its child count at 19, every later one 4 bytes.
  QByteArray deep = hex("0100") + newClass("CTestHolder") + hex("0100");
  // The first holder ends at 21 and each further one is a two-byte tag and a two-byte count. The
  // first holder past the limit therefore starts at 21 + 4 * (kMaxObjectDepth - 1). A few extra
  // levels make sure the depth, not the end of the data, stops the reader.
  for (int i = 1; i <= ArchiveReader::kMaxObjectDepth + 4; ++i) deep += hex("0180 0100");

  struct Case { const char* name; QByteArray bytes; ArchiveStatus status; size_t at; };
  // Faults in a tag or a record point at the start of the object, faults in a length or count at
  // the start of that field. Five objects in eight bytes are refused at once, because each needs
  // at least a two-byte tag.
  const Case cases[] = {
      {"unknown class", hex("0100") + newClass("CNope"), ArchiveStatus::UnknownClass, 2},
      {"empty class name", hex("0100 FFFF 0000 0000"), ArchiveStatus::UnknownClass, 2},
      {"class name too long", hex("0100") + newClass(QByteArray(64, 'C')), ArchiveStatus::UnknownClass, 2},
      {"other schema", hex("0100 FFFF 0100 0A00") + "CTestValue" + hex("07000000"),
       ArchiveStatus::BadSchema, 2},
      {"class index 0", hex("0100 0080"), ArchiveStatus::BadTag, 2},
      {"class not seen yet", hex("0100 0180"), ArchiveStatus::BadTag, 2},
      {"class tag naming an object", hex("0200") + value7 + hex("0280"), ArchiveStatus::BadTag,
       afterValue},
      {"big class tag beyond", hex("0200") + value7 + hex("FF7F 05000080"), ArchiveStatus::BadTag,
       afterValue},
      {"reference to an object", hex("0200") + value7 + hex("0200"),
       ArchiveStatus::ObjectReference, afterValue},
      {"big reference to an object", hex("0200") + value7 + hex("FF7F 02000000"),
       ArchiveStatus::ObjectReference, afterValue},
      {"reference to a class", hex("0200") + value7 + hex("0100"), ArchiveStatus::BadTag,
       afterValue},
      {"reference beyond", hex("0200") + value7 + hex("0300"), ArchiveStatus::BadTag, afterValue},
      {"null in a list", hex("0100 0000"), ArchiveStatus::UnexpectedObject, 2},
      {"count beyond the bytes", hex("0500") + QByteArray(8, '\0'), ArchiveStatus::BadCount, 0},
      {"dword count", hex("FFFF 00000100") + QByteArray(64, '\0'), ArchiveStatus::BadCount, 0},
      {"qword count", hex("FFFF FFFFFFFF FFFFFFFFFFFFFFFF"), ArchiveStatus::BadCount, 0},
      {"string beyond the bytes", hex("0100") + textClass + hex("FFFEFF03 41004200"),
       ArchiveStatus::BadCount, textString},
      {"qword string length", hex("0100") + textClass + hex("FFFEFF FF FFFF FFFFFFFF") +
                                  QByteArray(8, '\xFF'),
       ArchiveStatus::BadCount, textString},
      {"8-bit dword length", hex("0100") + textClass + hex("FF FFFF 00000010 41"),
       ArchiveStatus::BadCount, textString},
      {"record refused", hex("0100") + newClass("CTestValue") + hex("FFFFFFFF"),
       ArchiveStatus::BadRecord, 2},
      {"nested too deep", deep, ArchiveStatus::TooDeep,
       21 + 4 * (ArchiveReader::kMaxObjectDepth - 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ArchiveReader r(c.bytes, &testClasses());
    std::vector<std::unique_ptr<ArchiveObject>> list;
    // The list starts with one entry, so a failed read that cleared or partly filled it would
    // show.
    list.push_back(std::make_unique<Value>(99));
    EXPECT_FALSE(r.readObjectList(list));
    EXPECT_EQ(r.status(), c.status);
    EXPECT_EQ(r.faultOffset(), c.at);
    EXPECT_EQ(describe(list), "V:99");  // untouched
    // After a fault a read returns zero and does not replace the status, so callers may read a
    // whole record and check once at the end.
    EXPECT_EQ(r.u8(), 0);
    EXPECT_EQ(r.status(), c.status);  // the first fault stays
  }
}

TEST(Archive, ATypedListTakesOnlyItsClass) {
  ArchiveWriter w;
  std::vector<std::unique_ptr<ArchiveObject>> list;
  list.push_back(std::make_unique<Text>("a"));
  list.push_back(std::make_unique<Value>(1));
  w.writeObjectList(list);

  ArchiveReader r(w.data(), &testClasses());
  std::vector<std::unique_ptr<Text>> texts;
  EXPECT_FALSE(r.readObjectList(texts));
  EXPECT_EQ(r.status(), ArchiveStatus::UnexpectedObject);
  // The fault points at the second object, after the count (2), the Text tag (15) and its string
  // (6), that is at 23.
  EXPECT_EQ(r.faultOffset(), static_cast<size_t>(2 + newClass("CTestText").size() + 6));

  // Without classes nothing can be created.
  ArchiveReader bare(w.data());
  EXPECT_FALSE(bare.readObjectList(texts));
  EXPECT_EQ(bare.status(), ArchiveStatus::UnknownClass);
}

TEST(Archive, EveryPrefixOfAnArchiveFailsCleanly) {
  ArchiveWriter w;
  w.writeString(QString(300, QChar(u'\uAC00')));
  w.i32(5);
  w.writeString(QString());
  std::vector<std::unique_ptr<ArchiveObject>> list;
  auto holder = std::make_unique<Holder>();
  holder->children.push_back(std::make_unique<Value>(1));
  holder->children.push_back(std::make_unique<Text>("in"));
  list.push_back(std::move(holder));
  list.push_back(std::make_unique<Text>("out"));
  list.push_back(std::make_unique<Value>(2));
  w.writeObjectList(list);  // last, so a list read in full means the whole archive was there
  const QByteArray full = w.data();

  // Runs up to and including the full size, so the last pass proves that the same sequence of
  // reads succeeds on whole data.
  for (qsizetype n = 0; n <= full.size(); ++n) {
    SCOPED_TRACE(n);
    const QByteArray prefix = full.left(n);
    ArchiveReader r(prefix, &testClasses());
    std::vector<std::unique_ptr<ArchiveObject>> read;
    // None of these reads is checked on its own; a fault in an early one must carry through to the
    // status after the list.
    const QString first = r.readString();
    r.i32();
    r.readString();
    r.readObjectList(read);
    if (n == full.size()) {
      ASSERT_EQ(r.status(), ArchiveStatus::Ok);
      EXPECT_EQ(first.size(), 300);
      EXPECT_EQ(describe(read), "H[V:1 T:in] T:out V:2");
    } else {
      EXPECT_NE(r.status(), ArchiveStatus::Ok);
      // The offset may equal n, when the missing field would have begun right at the cut.
      EXPECT_LE(r.faultOffset(), static_cast<size_t>(n));
      EXPECT_TRUE(read.empty());
    }
  }
}

TEST(ArchiveClassRegistry, RefusesBadAndRepeatedNames) {
  ArchiveClassRegistry c;
  auto make = [] { return std::make_unique<Text>(); };
  // Names of 1 to 63 characters are accepted once each, and a factory is required. Lookup takes
  // the whole name, so a prefix of a known one finds nothing.
  EXPECT_TRUE(c.add("CTestText", 0, make));
  EXPECT_FALSE(c.add("CTestText", 0, make));
  EXPECT_FALSE(c.add("", 0, make));
  EXPECT_FALSE(c.add(std::string(64, 'C'), 0, make));
  EXPECT_TRUE(c.add(std::string(63, 'C'), 0, make));
  EXPECT_FALSE(c.add("CNoFactory", 0, nullptr));
  EXPECT_NE(c.find("CTestText"), nullptr);
  EXPECT_EQ(c.find("CTestTex"), nullptr);
}

}  // namespace
}  // namespace orvella
