/*
 * Checks the two ways a group is saved: as a flat record in a buffer or file, and as an object in
 * an archive. The fixture writes groups of timer children, reads them back through the object
 * factory and compares the bytes. Other tests build or cut the bytes by hand to see which input is
 * refused. For records, a false result and a failed reader are separate answers, and several tests
 * check both. The archive tests reuse the same timers and add a class registry.
 */
#include <gtest/gtest.h>

#include "objects/group_object.h"
#include "objects/object_factory.h"
#include "objects/timer_clock_object.h"
#include "platform/archive.h"
#include "tests/objects/fake_page.h"

namespace orvella {
namespace {

using test::FakePage;

// Puts the lowest byte first whatever the machine's own order: 0x80000005 becomes 05 00 00 80.
QByteArray le32(uint32_t v) {
  QByteArray b(4, '\0');
  for (int i = 0; i < 4; ++i) b[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  return b;
}

// The group's own 56 bytes: type, child count, flags A and B, locked, rotation, logical and
// extension rectangles.
QByteArray groupFields(uint32_t count, int32_t rotation = 0, const RectI& logical = {}) {
  // Ten 4-byte fields and 16 zero bytes make the 56. The leading 6 is the type code, so the same
  // bytes can also stand as a nested group's record inside another group.
  return le32(6) + le32(count) + le32(0) + le32(1) + le32(0) +
         le32(static_cast<uint32_t>(rotation)) +
         le32(static_cast<uint32_t>(logical.l)) + le32(static_cast<uint32_t>(logical.t)) +
         le32(static_cast<uint32_t>(logical.r)) + le32(static_cast<uint32_t>(logical.b)) +
         QByteArray(16, '\0');
}

class GroupRecordTest : public ::testing::Test {
 protected:
  GroupRecordTest() {
    zeroFill(editor.defaults);
    editor.defaults.font.desc.pointSize = 24;
    editor.defaults.font.widthPercent = 100;
    page.editorContext = &editor;
  }

  std::unique_ptr<CLMXObjectTC> timer(int32_t start) {
    // The fourth value is the start in seconds and shows up in the name: 20 gives "00:00:20". The
    // tests use this to tell which child they are looking at.
    return std::make_unique<CLMXObjectTC>(&page, stTimerClock{0, 7, 0, start, 0, 0});
  }

  static QByteArray buffer(const CLMXObject& o, bool fileForm = false) {
    ByteWriter out;
    if (fileForm) {
      o.WriteFileBuffer(out);
    } else {
      o.WriteBuffer(out);
    }
    return out.take();
  }

  // A fresh group made from the type code reads the bytes; null when the read fails.
  std::unique_ptr<CLMXObjectGroup> read(const QByteArray& bytes, bool fileForm = false,
                                        bool* readerOk = nullptr) {
    // The new object has no children, so whatever the result holds came from the bytes.
    std::unique_ptr<CLMXObject> object = createObject(kObjectGroup, &page);
    ByteReader in(bytes);
    const bool ok = fileForm ? object->ReadFileBuffer(in) : object->ReadBuffer(in, false);
    // Reported apart from the result, because a group can be refused while the reader is still
    // good and able to go on.
    if (readerOk) *readerOk = in.ok();
    if (!ok) return nullptr;
    // A successful read must use up the whole record; bytes left over would be taken as the start
    // of the next one.
    EXPECT_EQ(in.remaining(), 0u);
    return std::unique_ptr<CLMXObjectGroup>(static_cast<CLMXObjectGroup*>(object.release()));
  }

  // Declared before the page, which keeps a plain pointer to it, so it is destroyed later.
  test::FakeEditorContext editor;
  FakePage page;
};

TEST_F(GroupRecordTest, BufferRecordIsItsFieldsThenEachChildsRecord) {
  CLMXObjectGroup group(&page);
  group.setLogicalRect({1, 2, 3, 4});
  group.AddObject(timer(10));
  group.AddObject(timer(20));
  const QByteArray first = buffer(*group.children()[0]);
  const QByteArray second = buffer(*group.children()[1]);

  for (bool fileForm : {false, true}) {
    const QByteArray bytes = buffer(group, fileForm);
    EXPECT_EQ(bytes.size(), group.GetBufferSize());
    // Each timer record takes 4226 bytes, so the group comes to 56 + 8452 = 8508 in both forms.
    EXPECT_EQ(bytes.size(), 56 + 2 * 4226);
    EXPECT_EQ(bytes, groupFields(2, 0, {1, 2, 3, 4}) + first + second);

    std::unique_ptr<CLMXObjectGroup> copy = read(bytes, fileForm);
    ASSERT_TRUE(copy);
    ASSERT_EQ(copy->children().size(), 2u);
    EXPECT_EQ(copy->children()[1]->GetName(), QStringLiteral("00:00:20"));
    EXPECT_EQ(copy->children()[0]->page(), &page);
    // Writing the copy again must give the same bytes, which also covers fields that are not
    // looked at one by one.
    EXPECT_EQ(buffer(*copy, fileForm), bytes);
  }
}

TEST_F(GroupRecordTest, RotationFromARecordIsKept) {
  // The rotation is put straight into the bytes as the sixth field, so no command has to set it
  // first.
  const QByteArray bytes = groupFields(1, 90) + buffer(*timer(1));
  std::unique_ptr<CLMXObjectGroup> copy = read(bytes);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->GetRotation(), 90);
  EXPECT_EQ(buffer(*copy), bytes);
}

TEST_F(GroupRecordTest, AChildCodeThatNamesNoClassFailsTheWholeBlock) {
  // Records do not say how long they are: after an unknown one nothing can be found again.
  for (uint32_t code : {0u, 7u, 9u, 0x80000005u, 0xFFFFFFFFu}) {
    // The bad record has the length of a real timer record, 4 + 4222 = 4226. The read therefore
    // fails because of the code, not because bytes are missing. A good child before it does not
    // save the group.
    const QByteArray bytes =
        groupFields(2) + buffer(*timer(1)) + le32(code) + QByteArray(4222, '\0');
    bool readerOk = true;
    EXPECT_FALSE(read(bytes, false, &readerOk)) << code;
    EXPECT_FALSE(readerOk) << code;
  }
}

TEST_F(GroupRecordTest, CountsBeyondTheBlockFailBeforeAnythingIsRead) {
  const QByteArray child = buffer(*timer(1));
  for (uint32_t count : {3u, 1000u, 0xFFFFFFFFu}) {
    bool readerOk = true;
    // Only two records follow the fields, so a count of 3 is already one too many. 0xFFFFFFFF
    // would be -1 if it were taken as signed, and has to fail like any other large count.
    EXPECT_FALSE(read(groupFields(count) + child + child, false, &readerOk)) << count;
    EXPECT_FALSE(readerOk) << count;
  }
}

TEST_F(GroupRecordTest, OneLevelOfNestedGroupsIsReadAndDeeperFails) {
  const QByteArray inner = groupFields(1) + buffer(*timer(2));
  std::unique_ptr<CLMXObjectGroup> copy = read(groupFields(2) + buffer(*timer(1)) + inner);
  ASSERT_TRUE(copy);
  ASSERT_EQ(copy->children().size(), 2u);
  ASSERT_EQ(copy->children()[1]->GetType(), kObjectGroup);
  // The inner group keeps its own child, so the nested record was read in full and not just
  // skipped.
  EXPECT_EQ(static_cast<const CLMXObjectGroup&>(*copy->children()[1]).children().size(), 1u);

  bool readerOk = true;
  // This is three groups deep, the outer one, one inside it, and the inner one with its timer.
  // Such nesting fails the reader too, unlike a group that is merely empty.
  EXPECT_FALSE(read(groupFields(1) + groupFields(1) + inner, false, &readerOk));
  EXPECT_FALSE(readerOk);
}

TEST_F(GroupRecordTest, AChildThatRefusesItsRecordIsDropped) {
  // A nested group without children reads cleanly but yields nothing: it is left out.
  std::unique_ptr<CLMXObjectGroup> copy =
      read(groupFields(3) + buffer(*timer(1)) + groupFields(0) + buffer(*timer(3)));
  ASSERT_TRUE(copy);
  ASSERT_EQ(copy->children().size(), 2u);
  // The last child is found because the empty group's 56 bytes were still consumed before it was
  // dropped.
  EXPECT_EQ(copy->children()[1]->GetName(), QStringLiteral("00:00:03"));

  // Nothing added: the caller gets false and drops the group, and the block reads on.
  bool readerOk = false;
  // The flag starts as false, so a true afterwards must come from the reader. Here the inner group
  // is refused for being empty, which leaves the outer one empty as well.
  EXPECT_FALSE(read(groupFields(1) + groupFields(0), false, &readerOk));
  EXPECT_TRUE(readerOk);
  EXPECT_FALSE(read(groupFields(0), false, &readerOk));
  EXPECT_TRUE(readerOk);
}

TEST_F(GroupRecordTest, EveryShortBufferFails) {
  CLMXObjectGroup group(&page);
  group.AddObject(timer(1));
  group.AddObject(timer(2));
  const QByteArray bytes = buffer(group);
  // Each length from 0 to one byte short of the full record is tried, so the cut falls in the
  // group's fields, in the first child and in the second.
  for (qsizetype n = 0; n < bytes.size(); ++n) {
    CLMXObjectGroup copy(&page);
    ByteReader in(reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<size_t>(n));
    EXPECT_FALSE(copy.ReadBuffer(in, false)) << n;
    // Even when the first child was complete before the cut, it must not stay behind in the group.
    EXPECT_TRUE(copy.children().empty()) << n;
  }
}

class GroupArchiveTest : public GroupRecordTest {
 protected:
  // The reader looks up class names from the archive in this registry, so it has to be filled
  // before anything is loaded.
  GroupArchiveTest() { registerObjectClasses(classes); }

  static QByteArray archive(const CLMXObject& o) {
    ArchiveWriter out;
    out.writeObject(&o);
    return out.take();
  }

  std::unique_ptr<CLMXObject> load(const QByteArray& bytes, ArchiveStatus* status = nullptr) {
    ArchiveReader in(bytes, &classes);
    std::unique_ptr<CLMXObject> object = in.readObject<CLMXObject>();
    // The status is taken after the read, since that is what sets it.
    if (status) *status = in.status();
    return object;
  }

  std::unique_ptr<CLMXObjectGroup> pair() {
    auto group = std::make_unique<CLMXObjectGroup>(&page);
    // Four different edges make a swapped or missing one show in the byte comparison.
    group->setLogicalRect({5, 6, 7, 8});
    group->AddObject(timer(1));
    group->AddObject(timer(2));
    return group;
  }

  ArchiveClassRegistry classes;
};

constexpr qsizetype kGroupTag = 6 + 15;   // new class tag with "CLMXObjectGroup"
constexpr qsizetype kTimerTag = 6 + 12;   // with "CLMXObjectTC"
constexpr qsizetype kTimerRecord = 4218;  // header, flags, anchor, block, settings
// After the tag come 12 header bytes, three 4-byte fields, the rectangle's four edges and a 2-byte
// child count: 21 + 12 + 12 + 16 + 2 = 63.
constexpr qsizetype kFirstChild = kGroupTag + 12 + 12 + 16 + 2;

TEST_F(GroupArchiveTest, ChildrenAreStoredAsAnObjectList) {
  const std::unique_ptr<CLMXObjectGroup> group = pair();
  const QByteArray bytes = archive(*group);
  EXPECT_EQ(bytes.left(kFirstChild),
            QByteArray::fromHex("ffff00000f00") + "CLMXObjectGroup" +
                QByteArray::fromHex("6666a63f0000000000000000") + le32(0) + le32(1) + le32(0) +
                le32(5) + le32(6) + le32(7) + le32(8) + QByteArray::fromHex("0200"));
  // The first child starts at 63 and takes an 18-byte tag and 4218 bytes of record, so the second
  // begins at 4299.
  const qsizetype second = kFirstChild + kTimerTag + kTimerRecord;
  EXPECT_EQ(bytes.mid(kFirstChild, kTimerTag),
            QByteArray::fromHex("ffff00000c00") + "CLMXObjectTC");
  // The second child names its class by index: group class 1, group 2, timer class 3.
  EXPECT_EQ(bytes.mid(second, 2), QByteArray::fromHex("0380"));
  // Two bytes replace the 18-byte tag for the second timer, giving 4299 + 2 + 4218 = 8519.
  EXPECT_EQ(bytes.size(), second + 2 + kTimerRecord);

  std::unique_ptr<CLMXObject> copy = load(bytes);
  ASSERT_TRUE(copy);
  ASSERT_EQ(copy->GetType(), kObjectGroup);
  const auto& children = static_cast<CLMXObjectGroup&>(*copy).children();
  ASSERT_EQ(children.size(), 2u);
  EXPECT_EQ(children[1]->GetName(), QStringLiteral("00:00:02"));
  EXPECT_EQ(archive(*copy), bytes);
}

TEST_F(GroupArchiveTest, ListsRefuseReferencesUnknownClassesAndDeepNesting) {
  const QByteArray bytes = archive(*pair());
  const qsizetype second = kFirstChild + kTimerTag + kTimerRecord;

  // The second child as a reference to the first (object index 4): one object, two owners.
  ArchiveStatus status = ArchiveStatus::Ok;
  // Without the top bit, the number 4 points to an object and not to a class.
  EXPECT_FALSE(load(bytes.left(second) + QByteArray::fromHex("0400"), &status));
  EXPECT_EQ(status, ArchiveStatus::ObjectReference);

  QByteArray unknown = bytes;
  // The 6 bytes before the name stay as they are, and the new name is also 12 letters long. The
  // stored length and all later offsets remain right, and only the lookup can fail.
  unknown.replace(kFirstChild + 6, 12, "CLMXObjectXX");
  EXPECT_FALSE(load(unknown, &status));
  EXPECT_EQ(status, ArchiveStatus::UnknownClass);

  // A group in a group still loads; one more level is refused.
  auto outer = std::make_unique<CLMXObjectGroup>(&page);
  outer->AddObject(pair());
  // The outer group is archived here while the test still owns it; the move below then puts it one
  // level deeper.
  std::unique_ptr<CLMXObject> nested = load(archive(*outer), &status);
  ASSERT_TRUE(nested) << static_cast<int>(status);
  CLMXObjectGroup deepest(&page);
  deepest.AddObject(std::move(outer));
  EXPECT_FALSE(load(archive(deepest), &status));
  EXPECT_EQ(status, ArchiveStatus::TooDeep);
}

TEST_F(GroupArchiveTest, EveryShortArchiveFails) {
  const QByteArray bytes = archive(*pair());
  for (qsizetype n = 0; n < bytes.size(); ++n) {
    ArchiveReader in(QByteArrayView(bytes.constData(), n), &classes);
    EXPECT_FALSE(in.readObject<CLMXObject>()) << n;
    // A null result is not enough: the reader must also report failure, so that a cut archive is
    // not taken for one that simply holds no object.
    EXPECT_FALSE(in.ok()) << n;
  }
}

}  // namespace
}  // namespace orvella
