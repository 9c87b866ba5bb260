/*
 * Checks what the start-up, settings and default-project functions leave on disk and what they
 * hand back, with a fresh temporary home for each test. The fixture runs InitFileServices first,
 * so a test begins with folders and style lists in place and then loads, damages or replaces
 * single files. Settings blocks are checked by byte offset, since their memory layout is also what
 * the ini files store. The last-project tests follow one path: GetStartupProject opens the
 * remembered project if ReadLastProject accepts it, and otherwise creates a default project and
 * remembers that one.
 */
#include "project/settings_files.h"

#include <gtest/gtest.h>

#include <cstring>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/files.h"
#include "platform/folders.h"
#include "platform/profile.h"
#include "platform/profile_struct.h"
#include "platform/strings.h"
#include "platform/user_language.h"
#include "project/project_files.h"
#include "tests/support/temp_home.h"

namespace orvella {
namespace {

// Reads a T at a byte offset in a raw block. Fields sit at unaligned offsets, such as a 4-byte
// value at 14, so the bytes are copied out and no pointer is cast. There is no bounds check:
// offset plus sizeof(T) must stay within the block.
template <typename T>
T at(const void* block, size_t offset) {
  T v;
  std::memcpy(&v, static_cast<const unsigned char*>(block) + offset, sizeof v);
  return v;
}

// Gives a test its own home directory with the start-up work already done. home_ is a member, so
// it is constructed before SetUp runs, and the folders InitFileServices makes land inside it.
class SettingsFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // English goes in before the start-up code runs, so that code does not see a language left
    // over from an earlier test.
    installUiLanguage(kLanguageEnglish);
    InitFileServices();
  }
  // Appends the name directly, so GetSettingsFolder has to end with a separator.
  QString settings(const char* name) const { return GetSettingsFolder() + name; }
  test::TempHome home_;
};

TEST_F(SettingsFiles, FirstStartCreatesFoldersListsAndSettings) {
  const QString data = home_.dataHome() + "/Halvik/";
  // The empty name stands for the data folder itself, so the root is checked along with its
  // subfolders.
  for (const char* folder : {"", "STYLE", "STYLE/BACKPIC", "STYLE/PICTURE", "STYLE/SHAPE",
                             "STYLE/TEXT", "STYLE/COLOR"})
    EXPECT_TRUE(QFileInfo(data + folder).isDir()) << folder;
  // Four zero bytes are a count of zero, which is how an empty style list looks on disk.
  for (const char* list :
       {"STYLE/SHAPE/style.stshape", "STYLE/TEXT/style.sttxt", "STYLE/COLOR/style.stcolor"})
    EXPECT_EQ(test::readFile(data + list), QByteArray(4, '\0')) << list;
  EXPECT_TRUE(QFileInfo(home_.configHome() + "/Halvik/Orvella-HD").isDir());
  EXPECT_TRUE(QFileInfo(home_.root() + "/Documents/Orvella-HD Projects/Workspaces").isDir());

  stEnvironment env;
  stAttribute attr;
  LoadEnvironment(&env);
  LoadDefaultAttribute(&attr);
  stEnvironment envBack;
  stAttribute attrBack;
  // These reads go to the ini files with the plain profile function, past the Load functions and
  // their fallback to defaults. A block that was handed out but not stored would therefore fail
  // here.
  ASSERT_TRUE(readProfileStruct(settings(kEnvIni), kEnvSection, kEnvKey, &envBack, sizeof envBack));
  ASSERT_TRUE(readProfileStruct(settings(kDataIni), kDataSection, kDataKey, &attrBack, sizeof attrBack));
  // The raw comparison covers the whole block, including fields that no test names.
  EXPECT_EQ(std::memcmp(&env, &envBack, sizeof env), 0);
  EXPECT_EQ(std::memcmp(static_cast<void*>(&attr), static_cast<void*>(&attrBack), sizeof attr), 0);

  QString workspace, project;
  ASSERT_TRUE(GetStartupProject(&workspace, &project));
  EXPECT_EQ(workspace, GetProjectsRoot() + "Workspaces");
  EXPECT_EQ(project, workspace + "/CGProject1/project.lmxprj");
  // Separate variables take what was remembered on disk, so the comparison does not depend on what
  // GetStartupProject returned through its own arguments.
  QString ws2, pr2;
  ASSERT_TRUE(ReadLastProject(&ws2, &pr2));
  EXPECT_EQ(ws2, workspace);
  EXPECT_EQ(pr2, project);
  // A second start reopens the same project instead of making another.
  ASSERT_TRUE(GetStartupProject(&ws2, &pr2));
  EXPECT_EQ(pr2, project);
}

// A save killed part of the way (a file-size limit, a crash) leaves its temporary; the next start
// removes exactly those names, and nothing a link points at.
TEST_F(SettingsFiles, StartRemovesTheTemporariesOfKilledSavesAndNothingElse) {
  const QString data = home_.dataHome() + "/Halvik/";
  const QString outside = home_.path("elsewhere.ini");
  ASSERT_TRUE(writeFileAtomically(outside, "theirs"));
  struct Entry {
    QString path;
    bool link;
    bool stays;
  };
  // A name counts as a leftover if it is the prefix followed by exactly 16 lowercase hex digits
  // and nothing more. The first three entries match, in three different folders. The others each
  // break one condition: an added suffix, 4 digits instead of 16, uppercase digits, or a link in
  // place of a regular file.
  const Entry entries[] = {
      {GetSettingsFolder() + ".orvella-tmp-0123456789abcdef", false, false},
      {data + "STYLE/TEXT/.orvella-tmp-fedcba9876543210", false, false},
      {data + ".orvella-tmp-00000000000000ff", false, false},
      {GetSettingsFolder() + ".orvella-tmp-0123456789abcdef.keep", false, true},  // not our name
      {GetSettingsFolder() + ".orvella-tmp-0123", false, true},
      {GetSettingsFolder() + ".orvella-tmp-0123456789ABCDEF", false, true},
      {GetSettingsFolder() + ".orvella-tmp-1111111111111111", true, true},  // a link, not ours
  };
  for (const Entry& e : entries)
    ASSERT_TRUE(e.link ? QFile::link(outside, e.path) : writeFileAtomically(e.path, "half")) << e.path.toStdString();
  // SetUp has already run this once; the second call plays the part of the next program start.
  InitFileServices();
  // The link's target still exists, so this check finds the link whether or not FileExists follows
  // it.
  for (const Entry& e : entries) EXPECT_EQ(FileExists(e.path), e.stays) << e.path.toStdString();
  EXPECT_EQ(test::readFile(outside), "theirs");
}

// Pins the offset, width and default value of the environment fields. A reordered, widened or
// padded member moves a value away from its offset and fails here, before it can make stored ini
// blocks unreadable.
TEST_F(SettingsFiles, EnvironmentDefaultsAtTheirOffsets) {
  stEnvironment env;
  MakeDefaultEnvironment(&env, kLanguageKorean);
  ASSERT_EQ(sizeof env, 590u);
  // The value is 64 bits wide so that unsigned patterns such as 0xFFFFFFFF stay positive and
  // compare equal to what was read. A width of 2 reads 16 bits, and 4 reads 32.
  struct Field { size_t offset; int64_t value; int width; };
  const Field fields[] = {{0, 0, 4},   {4, 1, 4},    {8, 5, 4},
                          {12, 0x12, 2}, {14, 1, 4},  {18, 0xFFFFFFFF, 4},
                          {22, 15, 4},  {26, 0, 2},   {546, 0, 4},
                          {550, 10, 4}, {554, 0xFF000000, 4}, {558, 1, 4},
                          {562, 6, 4},  {566, 11, 4}, {570, 0, 4}};
  for (const Field& f : fields) {
    const int64_t got = f.width == 2 ? at<uint16_t>(&env, f.offset) : at<uint32_t>(&env, f.offset);
    EXPECT_EQ(got, f.value) << "offset " << f.offset;
  }
  // The last 16 bytes, 574 to 589, have to be zero and bring the block to its full 590.
  for (size_t off = 574; off < 590; ++off) EXPECT_EQ(at<uint8_t>(&env, off), 0) << off;
}

// The block starts with six layers of 668 bytes, which end at 6 * 668 = 4008. Then come 17
// integers up to 4076, two single bytes, an integer at 4078, 32 UTF-16 units from 4082 to 4146,
// and four more integers that end at 4162.
TEST_F(SettingsFiles, DefaultAttributeAtItsOffsets) {
  stAttribute a;
  MakeDefaultAttribute(&a, kLanguageEnglish);
  ASSERT_EQ(sizeof a, 4162u);
  for (size_t i = 0; i < 6; ++i) {
    const size_t l = 668 * i;
    EXPECT_EQ(at<uint16_t>(&a, l + 12), 90);
    EXPECT_EQ(at<uint32_t>(&a, l + 84), i == 0 ? 0xFF00FF00u : 0xFFFFFFFFu);
    EXPECT_EQ(at<int32_t>(&a, l + 664), 1);
    // Layer 0 has its own values for the fields below, and they are checked after the loop. Layers
    // 1 to 5 share theirs, apart from layer 2, which differs in the colour at offset 4.
    if (i == 0) continue;
    EXPECT_EQ(at<uint16_t>(&a, l + 14), 2);
    EXPECT_EQ(at<float>(&a, l + 20), 1.0f);
    EXPECT_EQ(at<uint32_t>(&a, l + 80), 0xFF000000u);
    EXPECT_EQ(at<uint32_t>(&a, l + 4), i == 2 ? 0xFFFFFF00u : 0xFF000000u);
    EXPECT_EQ(at<uint32_t>(&a, l + 88), 0u);
  }
  EXPECT_EQ(at<uint32_t>(&a, 4), 0xFFFFFFFFu);
  EXPECT_EQ(at<uint16_t>(&a, 14), 3);
  EXPECT_EQ(at<float>(&a, 20), 0.5f);
  EXPECT_EQ(at<float>(&a, 24), 1.0f);
  EXPECT_EQ(at<uint32_t>(&a, 80), 0xFFFF0000u);
  EXPECT_EQ(at<uint32_t>(&a, 88), 0xFF0000FFu);
  // Entries 3, 9 and 10, at offsets 4020, 4044 and 4048, hold 2 and the rest hold 0.
  for (int k = 0; k < 17; ++k)
    EXPECT_EQ(at<int32_t>(&a, 4008 + 4 * k), (k == 3 || k == 9 || k == 10) ? 2 : 0) << k;
  EXPECT_EQ(at<int32_t>(&a, 4078), 72);
  EXPECT_EQ(at<int32_t>(&a, 4146), 100);
  for (size_t off : {4150, 4154, 4158}) EXPECT_EQ(at<int32_t>(&a, off), 0);
}

TEST_F(SettingsFiles, DefaultFontIsPinnedPerLanguage) {
  struct Case { uint16_t language; uint8_t charset; const char* face; };
  const Case cases[] = {{kLanguageEnglish, 0x00, "DejaVu Sans"},
                        {kLanguageKorean, 0x81, "NanumGothic"},
                        {kLanguageChinese, 0x86, "Noto Sans CJK SC"}};
  for (const Case& c : cases) {
    stAttribute a;
    MakeDefaultAttribute(&a, c.language);
    EXPECT_EQ(at<uint8_t>(&a, 4076), c.charset);
    EXPECT_EQ(at<uint8_t>(&a, 4077), 0);
    const QString face(c.face);
    // All 32 units are compared, not just the name. "DejaVu Sans" fills 11, and the other 21 must
    // be zero so that no stray memory ends up in the stored block.
    for (qsizetype i = 0; i < 32; ++i)
      EXPECT_EQ(at<char16_t>(&a, 4082 + 2 * i), i < face.size() ? face[i].unicode() : 0);
  }
}

TEST_F(SettingsFiles, DamagedBlockGivesDefaultsAndLeavesTheFile) {
  stEnvironment env;
  MakeDefaultEnvironment(&env, kLanguageEnglish);
  // Any value other than the default 5 will do: it tells a block that was wrongly accepted from a
  // real fallback to the defaults.
  env.autoBackupMinutes = 42;
  ASSERT_TRUE(SaveEnvironment(env));
  QByteArray text = test::readFile(settings(kEnvIni));
  // Change one hex digit of the block: the checksum no longer fits.
  const qsizetype pos = text.indexOf("env_ini=") + 8 + 16;
  text[pos] = text[pos] == '0' ? '1' : '0';
  ASSERT_TRUE(test::writeFile(settings(kEnvIni), text));

  stEnvironment loaded;
  LoadEnvironment(&loaded);
  EXPECT_EQ(loaded.autoBackupMinutes, 5);
  // The damaged text must survive the load unchanged: falling back to defaults does not write them
  // over the user's file.
  EXPECT_EQ(test::readFile(settings(kEnvIni)), text);
}

TEST_F(SettingsFiles, UnterminatedTextFieldsAreEndedInsideTheirField) {
  stEnvironment env;
  MakeDefaultEnvironment(&env, kLanguageEnglish);
  unsigned char* raw = reinterpret_cast<unsigned char*>(&env);
  // Fills all 260 UTF-16 units of the field at offset 26, bytes 26 to 545, and leaves no room for
  // a terminator.
  for (size_t i = 0; i < 260; ++i) {
    const char16_t c = u'x';
    std::memcpy(raw + 26 + 2 * i, &c, 2);
  }
  // Written with the plain profile function so that the checksum is right and the block is
  // accepted; the missing terminator is then the one thing the load has to deal with.
  ASSERT_TRUE(writeProfileStruct(settings(kEnvIni), kEnvSection, kEnvKey, &env, sizeof env));
  stEnvironment loaded;
  LoadEnvironment(&loaded);
  // The load gives up the last unit, at byte 544, for the terminator. The unit before it keeps its
  // x, so no more text is lost than necessary.
  EXPECT_EQ(at<char16_t>(&loaded, 26 + 2 * 259), 0);
  EXPECT_EQ(at<char16_t>(&loaded, 26 + 2 * 258), u'x');

  stAttribute attr;
  MakeDefaultAttribute(&attr, kLanguageEnglish);
  raw = reinterpret_cast<unsigned char*>(&attr);
  // Copies two bytes, the letter without the literal's own terminator, so the 32-unit face name is
  // completely full.
  for (size_t i = 0; i < 32; ++i) std::memcpy(raw + 4082 + 2 * i, u"F", 2);
  ASSERT_TRUE(writeProfileStruct(settings(kDataIni), kDataSection, kDataKey, &attr, sizeof attr));
  stAttribute loadedAttr;
  LoadDefaultAttribute(&loadedAttr);
  EXPECT_EQ(at<char16_t>(&loadedAttr, 4082 + 2 * 31), 0);
}

// A number is free only if nothing has that name. CGProject1 is taken by a folder and CGProject2
// by a regular file, so the search arrives at 3.
TEST_F(SettingsFiles, DefaultProjectTakesTheFirstFreeNumber) {
  const QString ws = GetProjectsRoot() + "Workspaces";
  ASSERT_TRUE(QDir().mkdir(ws + "/CGProject1"));
  ASSERT_TRUE(test::writeFile(ws + "/CGProject2", "a file, not a folder"));
  QString project;
  ASSERT_TRUE(CreateDefaultProject(ws, &project));
  EXPECT_EQ(project, ws + "/CGProject3/project.lmxprj");
}

TEST_F(SettingsFiles, DefaultProjectGivesUpWhenFoldersCannotBeMade) {
  // A regular file where the workspace should be: every creation fails with "not a folder",
  // so the search stops at once instead of trying names forever.
  const QString blocker = home_.path("blocker");
  ASSERT_TRUE(test::writeFile(blocker, "x"));
  QString project = "unchanged";
  EXPECT_FALSE(CreateDefaultProject(blocker + "/ws", &project));
  // On failure the output argument keeps its old value.
  EXPECT_EQ(project, "unchanged");

  // The same through start-up: "Workspaces" is a file.
  const QString ws = GetProjectsRoot() + "Workspaces";
  ASSERT_TRUE(QDir(ws).removeRecursively());
  ASSERT_TRUE(test::writeFile(ws, "x"));
  QString workspace;
  EXPECT_FALSE(GetStartupProject(&workspace, &project));
  // A failed start must not remember a project that was never created.
  EXPECT_FALSE(FileExists(settings(kProjectIni)));
}

// WriteLastProject stores a path without asking whether it exists; the check comes on reading. The
// new default project then replaces the stale entry, so the next start does not search for the
// missing one again.
TEST_F(SettingsFiles, MissingLastProjectLeadsToANewDefaultProject) {
  const QString gone = home_.path("gone/project.lmxprj");
  ASSERT_TRUE(WriteLastProject(home_.path("gone"), gone));
  QString workspace, project;
  ASSERT_TRUE(GetStartupProject(&workspace, &project));
  EXPECT_EQ(project, GetProjectsRoot() + "Workspaces/CGProject1/project.lmxprj");
  QString ws2, pr2;
  ASSERT_TRUE(ReadLastProject(&ws2, &pr2));
  EXPECT_EQ(pr2, project);
}

TEST_F(SettingsFiles, ReadLastProjectRules) {
  QString ws = "before", pr = "before";
  EXPECT_FALSE(ReadLastProject(&ws, &pr));  // no file
  EXPECT_EQ(ws, "before");
  const QString real = home_.path("p/project.lmxprj");
  ASSERT_TRUE(test::writeFile(real, "x"));
  struct Case { QString workspace; QString project; bool ok; };
  // Reading succeeds if both paths are present, the project file exists and the workspace is not
  // too long; 300 characters is over the limit. Every failing case breaks one of these conditions.
  const Case cases[] = {
      {home_.path("p"), real, true},
      {"", real, false},
      {home_.path("p"), "", false},
      {home_.path("p"), home_.path("p/missing.lmxprj"), false},
      {QString(300, u'w'), real, false},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(WriteLastProject(c.workspace, c.project));
    QString w, p = "unset";
    EXPECT_EQ(ReadLastProject(&w, &p), c.ok) << c.workspace.left(20).toStdString();
    if (!c.ok) {
      EXPECT_EQ(p, "unset");
    }
  }
}

// A last-project file too large to read is reported once and set aside: this start makes one
// default project, and what is written at exit is what the next start opens.
TEST_F(SettingsFiles, AnUnreadableLastProjectFileIsSetAsideOnce) {
  QStringList notices;
  SetSettingsNoticeSink([&notices](const QString& text) { notices << text; });
  const QString last = home_.path("Show/project.lmxprj");
  ASSERT_TRUE(test::writeFile(last, "x"));
  ASSERT_TRUE(WriteLastProject(home_.path("Show"), last));
  QByteArray big = test::readFile(settings(kProjectIni));
  // The padding alone is as long as the limit, so together with the valid entry in front of it the
  // file is too large. That entry still names an existing project, so getting CGProject1 back
  // shows that no prefix of the file was used.
  big.append(QByteArray(kMaxProfileFileBytes, ';'));
  ASSERT_TRUE(test::writeFile(settings(kProjectIni), big));

  QString workspace, project;
  ASSERT_TRUE(GetStartupProject(&workspace, &project));
  EXPECT_EQ(project, GetProjectsRoot() + "Workspaces/CGProject1/project.lmxprj");
  ASSERT_EQ(notices.size(), 1);
  EXPECT_TRUE(notices[0].contains(settings(kProjectIni)));
  EXPECT_EQ(test::readFile(settings(kProjectIni) + ".unreadable"), big);

  // The operator goes back to the show; exit writes it, the next start opens it.
  ASSERT_TRUE(WriteLastProject(home_.path("Show"), last));
  ASSERT_TRUE(GetStartupProject(&workspace, &project));
  EXPECT_EQ(project, last);
  EXPECT_FALSE(FileExists(GetProjectsRoot() + "Workspaces/CGProject2"));
  EXPECT_EQ(notices.size(), 1);
  // The sink refers to the local list, so it is replaced by an empty one before the list goes out
  // of scope.
  SetSettingsNoticeSink({});
}

// An environment file that cannot be read gives the defaults and says so once, however often it
// is loaded; the file stays as it is.
TEST_F(SettingsFiles, AnUnreadableEnvironmentFileIsReportedOnce) {
  QStringList notices;
  SetSettingsNoticeSink([&notices](const QString& text) { notices << text; });
  // The header and key in front of a value that is already as long as the limit push the file over
  // it.
  const QByteArray huge = "[LMX_ENV_INI]\r\nenv_ini=" + QByteArray(kMaxProfileFileBytes, 'A');
  ASSERT_TRUE(test::writeFile(settings(kEnvIni), huge));
  for (int i = 0; i < 3; ++i) {
    stEnvironment env;
    LoadEnvironment(&env);
    EXPECT_EQ(env.autoBackupMinutes, 5);
  }
  ASSERT_EQ(notices.size(), 1);
  EXPECT_TRUE(notices[0].contains(settings(kEnvIni)));
  EXPECT_EQ(test::readFile(settings(kEnvIni)), huge);
  SetSettingsNoticeSink({});
}

}  // namespace
}  // namespace orvella
