/*
 * Runs the application object through start-up, exit, project creation and its output settings
 * inside a temporary home folder. Start-up calls its later parts through RecordingHooks, which
 * logs each call, while RecordingPrompter collects the ids of the messages shown; the tests
 * compare both lists exactly. What start-up finds on disk decides its path, so tests prepare lock
 * files, settings or obstacles before InitInstance. The instance lock is shared state: tests that
 * start the program several times end each run with ExitInstance before the next.
 */
#include "app/application.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <functional>

#include <QDir>
#include <QLockFile>

#include "platform/files.h"
#include "platform/folders.h"
#include "platform/profile.h"
#include "platform/profile_struct.h"
#include "platform/prompter.h"
#include "project/settings_files.h"
#include "records/environment.h"
#include "tests/support/recording_prompter.h"
#include "tests/support/temp_home.h"

namespace orvella {
namespace {

// Records the order in which start-up calls on the later parts.
class RecordingHooks : public StartupHooks {
 public:
  // One entry for each call, in order. Opening a document is logged as "open:" and the name of the
  // project's folder, so the entries don't depend on where the temporary home lies.
  QStringList calls;
  QStringList openable;  // paths openDocument accepts; empty: accept any existing path
  QStringList declinedFolders;  // projects (by folder name) the operator chooses not to open
  // Becomes true with the first document accepted and stays so; a later refusal does not clear it.
  bool hasProject = false;
  int format = 1;
  // The answer to "recovered?"; true makes start-up show message 7119.
  bool recovered = false;

  // Reports no board and type 0, so the start-up tests run with the settings used without a board.
  bool openBoard(int* type) override { calls << "board"; *type = 0; return false; }
  bool addDocumentTemplate() override { calls << "template"; return true; }
  bool createMainFrame() override { calls << "frame"; return true; }
  // Tells apart the two ways of not opening: declined means that the operator said no, while false
  // without declined is a failure that start-up reports.
  bool openDocument(const QString& path, bool* declined) override {
    // The path .../CGProject1/project.lmxprj gives "open:CGProject1": first the file's folder,
    // then that folder's last name.
    calls << "open:" + GetFileName(GetFolderPath(path));
    *declined = declinedFolders.contains(GetFileName(GetFolderPath(path)));
    // Declining comes before the other checks. With openable empty the file must exist on disk, so
    // start-up succeeds with the default project only if it has really written one.
    const bool ok = !*declined && (openable.isEmpty() ? FileExists(path) : openable.contains(path));
    hasProject = hasProject || ok;
    return ok;
  }
  bool activeProjectFormat(int* f) override {
    // The format is written even when no project is open; the return value tells whether it
    // counts.
    calls << "format";
    *f = format;
    return hasProject;
  }
  void showMainWindow() override { calls << "show"; }
  void createPlayEngine() override { calls << "engine"; }
  bool activeDocumentRecovered() override { calls << "recovered?"; return recovered; }
  void focusMainWindow() override { calls << "focus"; }
};

// Gives one size for whatever type is asked, and the factors 2 and 3, which none of the heights
// tested without a board give. A result of 2 and 3 therefore proves that the board was asked.
class FakeBoard : public BoardFormats {
 public:
  QSize size;
  QSize frameSize(int) const override { return size; }
  void scaleFactors(int, float* a, float* b) const override { *a = 2.0f; *b = 3.0f; }
};

// Each test gets its own home and its own prompter, so files and message ids do not carry over
// from one test to the next.
class Application : public ::testing::Test {
 protected:
  test::TempHome home_;
  test::RecordingPrompter prompter_;
};

// With no arguments and a new home, start-up has to make the default project itself before it can
// open it. The recovery question comes after the window is shown, so that its message has a window
// behind it.
TEST_F(Application, StartUpRunsItsStepsInOrder) {
  CLumatixApp app;
  RecordingHooks hooks;
  hooks.recovered = true;
  ASSERT_TRUE(app.InitInstance(hooks, {}));
  // The comparison is exact: a step added, left out or moved fails here.
  EXPECT_EQ(hooks.calls, QStringList({"board", "template", "frame", "open:CGProject1", "format",
                                      "show", "engine", "recovered?", "focus"}));
  EXPECT_EQ(app.m_bStartupDone, 1);
  EXPECT_EQ(prompter_.ids(), std::vector<int>({7119}));
  // The first start made the folders and the default project, and recorded it.
  EXPECT_TRUE(app.m_strLastProject.endsWith("/Workspaces/CGProject1/project.lmxprj"));
  // Read back through the settings rather than from the object, to show that the path was stored
  // for the next start.
  QString ws, pr;
  ASSERT_TRUE(ReadLastProject(&ws, &pr));
  EXPECT_EQ(pr, app.m_strLastProject);
  EXPECT_EQ(app.ExitInstance(), 0);
}

// The lock is taken before InitInstance, under the same file name that the program uses. Start-up
// must give up before its first hook and without a message.
TEST_F(Application, SecondInstanceEndsAtOnceWithoutAWindow) {
  QLockFile held(SingleInstance::lockFolder() + "/Orvella-HD.lock");
  // A wait of 0 means one attempt; the lock must be free in the new home.
  ASSERT_TRUE(held.tryLock(0));
  CLumatixApp app;
  RecordingHooks hooks;
  EXPECT_FALSE(app.InitInstance(hooks, {}));
  EXPECT_TRUE(hooks.calls.isEmpty());
  EXPECT_TRUE(prompter_.ids().empty());
}

// A lock file that names no running instance (a power cut's empty file, garbage) is no second
// instance: the program starts and shows its window. One that a live process holds locked is.
TEST_F(Application, ALockFileOfNoRunningInstanceDoesNotStopTheStart) {
  const QString lockPath = SingleInstance::lockFolder() + "/Orvella-HD.lock";
  struct Case { const char* name; QByteArray bytes; };
  // The garbage is given with its length of 16 because its first byte is zero, which would
  // otherwise end the string at once. The third text has the layout of a QLockFile with a process
  // number that no running process is expected to have.
  const Case cases[] = {
      {"empty", ""},
      {"garbage", QByteArray("\x00\xff\x13not a lock\n\n\n", 16)},
      {"a process that is gone", "2147483646\norvella-hd\n\n"},
  };
  for (const Case& c : cases) {
    // Written anew for each case, as the exit of the case before has removed the file.
    ASSERT_TRUE(test::writeFile(lockPath, c.bytes)) << c.name;
    CLumatixApp app;
    RecordingHooks hooks;
    EXPECT_TRUE(app.InitInstance(hooks, {})) << c.name;
    EXPECT_TRUE(hooks.calls.contains("show")) << c.name;
    EXPECT_TRUE(prompter_.ids().empty()) << c.name;
    app.ExitInstance();
    // The file must go at exit, whatever it held before the start took it over.
    EXPECT_FALSE(QFile::exists(lockPath)) << c.name << ": released at exit";
  }
  // Garbage in a file that a running process holds locked is still a running instance.
  ASSERT_TRUE(test::writeFile(lockPath, "garbage"));
  // A flock belongs to the opened file and not to the process, so this second opening within the
  // test stands in for another running program.
  const int fd = ::open(QFile::encodeName(lockPath).constData(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  // LOCK_NB makes a lock that is already taken fail at once instead of hanging the test.
  ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
  CLumatixApp app;
  RecordingHooks hooks;
  // The text is garbage as in the cases above, but this time the start is refused: the held lock
  // decides, not what the file says.
  EXPECT_FALSE(app.InitInstance(hooks, {}));
  EXPECT_TRUE(hooks.calls.isEmpty());
  ::close(fd);
}

// A lock that cannot be made at all names no second instance: the program starts without the
// guard, and says why. (CI runs as root, so a regular file or a folder stands where the other
// kind is expected.)
TEST_F(Application, ALockThatCannotBeMadeDoesNotStopTheStart) {
  // block puts the obstacle into the case's home, and why is a piece of text that the error must
  // contain.
  struct Case { const char* name; std::function<void(const test::TempHome&)> block; const char* why; };
  const Case cases[] = {
      {"no private folder",
       [](const test::TempHome& home) {
         // Both places for the private folder are blocked, the one named by XDG_RUNTIME_DIR and
         // the one under .cache; with one left free the lock could still be made there.
         ASSERT_TRUE(test::writeFile(home.path("runtime-file"), "a file"));
         setenv("XDG_RUNTIME_DIR", QFile::encodeName(home.path("runtime-file")).constData(), 1);
         ASSERT_TRUE(test::writeFile(home.path(".cache/Orvella-HD-runtime"), "a file"));
       },
       "no private folder"},
      {"a folder where the lock file goes",
       [](const test::TempHome&) {
         // The inner folder keeps the outer one from being removed as an empty folder would be, so
         // the lock file's path stays taken.
         ASSERT_TRUE(QDir().mkpath(SingleInstance::lockFolder() + "/Orvella-HD.lock/inside"));
       },
       "Orvella-HD.lock"},
  };
  for (const Case& c : cases) {
    // A home for each case, so that the obstacle of the first does not act on the second.
    test::TempHome home;
    c.block(home);
    QString error;
    // InitInstance gives no reason to its caller, so a separate lock object is tried first to see
    // the error text; the application then meets the same obstacle.
    SingleInstance probe;
    EXPECT_FALSE(probe.acquire(&error)) << c.name;
    EXPECT_TRUE(error.contains(QLatin1String(c.why))) << c.name << ": " << error.toStdString();
    CLumatixApp app;
    RecordingHooks hooks;
    EXPECT_TRUE(app.InitInstance(hooks, {})) << c.name;
    EXPECT_TRUE(hooks.calls.contains("show")) << c.name << ": the start went on";
    app.ExitInstance();
  }
}

TEST_F(Application, InstanceLockFallsBackToAPrivateCacheFolder) {
  // Without the variable there is no runtime folder from the session, which leads to the folder
  // under .cache.
  unsetenv("XDG_RUNTIME_DIR");
  const QString folder = SingleInstance::lockFolder();
  EXPECT_EQ(folder, home_.path(".cache/Orvella-HD-runtime"));
  // The mask leaves the read and write bits of others and the read bit of the group; an empty
  // result means that none of them is set.
  EXPECT_EQ(QFile::permissions(folder) & (QFile::ReadOther | QFile::ReadGroup | QFile::WriteOther),
            QFile::Permissions());
  // Two lock objects in one process exclude each other just as two programs do, and b succeeds as
  // soon as a has released.
  SingleInstance a, b;
  EXPECT_TRUE(a.acquire());
  EXPECT_FALSE(b.acquire());
  a.release();
  EXPECT_TRUE(b.acquire());
}

TEST_F(Application, BadProjectOnTheCommandLineIsReportedAndStartUpGoesOn) {
  CLumatixApp app;
  RecordingHooks hooks;
  // Nothing is made at this path, so the hook refuses it as a failure and not as declined.
  const QString bad = home_.path("broken/project.lmxprj");
  ASSERT_TRUE(app.InitInstance(hooks, {bad}));
  // Skips the three calls "board", "template" and "frame" and takes the next two: the bad project
  // is tried first, then the default one.
  EXPECT_EQ(hooks.calls.mid(3, 2), QStringList({"open:broken", "open:CGProject1"}));
  EXPECT_EQ(prompter_.ids(), std::vector<int>({7134}));
  EXPECT_TRUE(hooks.hasProject);
}

// A project the operator chose not to open (its working copy unreadable, answered No) is no
// failure: nothing more is said, and start-up goes on.
TEST_F(Application, AProjectTheOperatorDeclinesIsNotReportedAsAFailure) {
  // declined is the folder name for which the hook answers No, whether the path came from the
  // command line or from the last project.
  struct Case {
    const char* name;
    QStringList arguments;
    QString declined;
  };
  const Case cases[] = {
      {"on the command line", {home_.path("other/project.lmxprj")}, "other"},
      {"the last project", {}, "CGProject1"},
  };
  for (const Case& c : cases) {
    // A prompter for each case, so the check for no messages sees this case alone.
    test::RecordingPrompter prompter;
    CLumatixApp app;
    RecordingHooks hooks;
    hooks.declinedFolders = {c.declined};
    ASSERT_TRUE(app.InitInstance(hooks, c.arguments)) << c.name;
    EXPECT_TRUE(hooks.calls.contains("open:" + c.declined)) << c.name;
    EXPECT_TRUE(prompter.ids().empty()) << c.name;
    // Start-up is complete even in the second case, where no project is open at the end.
    EXPECT_EQ(app.m_bStartupDone, 1) << c.name;
    app.ExitInstance();
  }
}

TEST_F(Application, NoProjectAtAllIsReported) {
  // Called before the root is asked for, as InitInstance has not run yet and the test needs the
  // folder's place.
  InitFileServices();
  const QString ws = GetProjectsRoot() + "Workspaces";
  ASSERT_TRUE(QDir(ws).removeRecursively());
  // A plain file with the name of the folder keeps Workspaces from being made again, so the
  // default project cannot be created.
  ASSERT_TRUE(test::writeFile(ws, "in the way"));
  CLumatixApp app;
  RecordingHooks hooks;
  // Start-up still succeeds: having no project is told with 7133 and kept in m_bHasStartupProject,
  // and does not end the program.
  ASSERT_TRUE(app.InitInstance(hooks, {}));
  EXPECT_FALSE(app.m_bHasStartupProject);
  EXPECT_EQ(prompter_.ids(), std::vector<int>({7133}));
  EXPECT_EQ(app.m_bStartupDone, 1);
}

TEST_F(Application, StoredLanguageChoosesTheInterface) {
  // The key's ending is the language in decimal: 0x12 gives "CmdBarsKWRP18". A stored 7 is not
  // accepted and becomes 9.
  struct Case { int stored; uint16_t language; const char* barsKey; };
  // -1: the file cannot be read, so the user's own language decides (English in tests).
  const Case cases[] = {{4, 4, "CmdBarsKWRP4"}, {9, 9, "CmdBarsKWRP9"}, {0x12, 0x12, "CmdBarsKWRP18"},
                        {7, 9, "CmdBarsKWRP9"}, {-1, 9, "CmdBarsKWRP9"}};
  // Fixes the user's language, so that the case of -1 does not depend on the machine running the
  // test.
  setenv("LANG", "C.UTF-8", 1);
  for (const Case& c : cases) {
    InitFileServices();
    const QString file = GetSettingsFolder() + kEnvIni;
    // Removes what the case before has left, so that each case reads its own value.
    QFile::remove(file);
    if (c.stored >= 0) {
      stEnvironment env;
      MakeDefaultEnvironment(&env, static_cast<uint16_t>(c.stored));
      ASSERT_TRUE(writeProfileStruct(file, kEnvSection, kEnvKey, &env, sizeof env));
    } else {
      // One byte of hex is far too short for an stEnvironment, so reading the record fails
      // although file, section and key are there.
      ASSERT_TRUE(test::writeFile(file, "[LMX_ENV_INI]\r\nenv_ini=00\r\n"));
    }
    CLumatixApp app;
    RecordingHooks hooks;
    ASSERT_TRUE(app.InitInstance(hooks, {}));
    EXPECT_EQ(app.m_nLanguage, c.language) << c.stored;
    EXPECT_EQ(CommandBarsKey(app.m_nLanguage), c.barsKey);
    app.ExitInstance();
  }
}

TEST_F(Application, OutputSizeAspectAndThumbnails) {
  CLumatixApp app;
  float a = 0, b = 0;
  // Without a board the output is 1920 x 1080 with square pixels, and the thumbnail has the wide
  // form.
  EXPECT_EQ(app.GetOutputSize(), QSize(1920, 1080));
  app.GetPixelAspect(&a, &b);
  EXPECT_EQ(a, 1.0f);
  EXPECT_EQ(b, 1.0f);
  EXPECT_EQ(app.GetThumbnailSize(), QSize(300, 170));
  EXPECT_EQ(CLumatixApp::GetDefaultFrameSize(), QSize(1920, 1080));

  // With a board of type 1..6 the board gives the size and factors; thumbnails follow the height.
  struct Case { int height; QSize thumb; };
  // The heights 486 and 576 give 4:3 thumbnails, as 300 x 3 / 4 = 225; 720 and 1080 give the wide
  // 300 x 170.
  const Case cases[] = {{486, {300, 225}}, {576, {300, 225}}, {720, {300, 170}}, {1080, {300, 170}}};
  FakeBoard board;
  for (const Case& c : cases) {
    // Height 1080 is paired with width 720 on purpose or not at no cost: the wide thumbnail still
    // results, so the height decides and not the shape of the frame.
    board.size = QSize(c.height == 720 ? 1280 : 720, c.height);
    app.SetBoard(&board, 6);
    EXPECT_EQ(app.GetOutputSize(), board.size);
    EXPECT_EQ(app.GetThumbnailSize(), c.thumb) << c.height;
    app.GetPixelAspect(&a, &b);
    EXPECT_EQ(a, 2.0f);
    EXPECT_EQ(b, 3.0f);
    // Takes the board away again, so that each case sets it from a state without one.
    app.SetBoard(nullptr, 0);
  }
  // Ties the bit pattern used in the next test to its decimal form: the factor is 0.66667 and not
  // the float nearest to 2/3, which is 0x3F2AAAAB.
  EXPECT_EQ(std::bit_cast<uint32_t>(0.66667f), 0x3F2AAAE3u);

  board.size = QSize(720, 486);
  // With type 5 the thumbnail follows m_nOutputFormat: the height stays 486, yet format 1 gives
  // the wide size.
  app.SetBoard(&board, 5);
  app.m_nOutputFormat = 0;
  EXPECT_EQ(app.GetThumbnailSize(), QSize(300, 225));
  app.m_nOutputFormat = 1;
  EXPECT_EQ(app.GetThumbnailSize(), QSize(300, 170));
}

TEST_F(Application, AspectTableWithoutBoard) {
  // Without a board the factors follow the output height.
  struct Case { int height; float first; float second; };
  // The factors are compared exactly, so the one for 720 is given by its bits. Height 1035 is
  // treated like 1080.
  const Case cases[] = {{486, 1.125f, 1.0f}, {576, 1.125f, 1.2f},
                        {720, std::bit_cast<float>(0x3F2AAAE3u), std::bit_cast<float>(0x3F2AAAE3u)},
                        {1080, 1.0f, 1.0f}, {1035, 1.0f, 1.0f}};
  for (const Case& c : cases) {
    float a = 0, b = 0;
    PixelAspectForHeight(c.height, &a, &b);
    EXPECT_EQ(a, c.first) << c.height;
    EXPECT_EQ(b, c.second) << c.height;
  }
}

TEST_F(Application, OpenProjectListIsExactAndCaseSensitive) {
  CLumatixApp app;
  app.AddOpenProject("/p/A/project.lmxprj");
  // Added twice and removed once, the path must no longer count as open.
  app.AddOpenProject("/p/A/project.lmxprj");
  EXPECT_TRUE(app.IsProjectOpen("/p/A/project.lmxprj"));
  // Paths differing only in case are different projects, as on a case-sensitive file system.
  EXPECT_FALSE(app.IsProjectOpen("/p/a/project.lmxprj"));
  app.RemoveOpenProject("/p/A/project.lmxprj");
  EXPECT_FALSE(app.IsProjectOpen("/p/A/project.lmxprj"));
}

TEST_F(Application, NewProject) {
  InitFileServices();
  CLumatixApp app;
  RecordingHooks hooks;
  const QString location = home_.path("ws");
  // The location has to exist; only the folder "Show" below it is made by the call.
  ASSERT_TRUE(QDir().mkpath(location));
  ASSERT_TRUE(app.CreateNewProject(hooks, location, "Show", QSize(640, 480)));
  EXPECT_EQ(app.m_strLastProject, location + "/Show/project.lmxprj");
  EXPECT_EQ(app.m_strLastWorkspace, location);
  EXPECT_EQ(app.ProposedProjectName(), "Show");
  // Creating a project opens it through the same hook as start-up, without any other start-up
  // step.
  EXPECT_EQ(hooks.calls, QStringList({"open:Show"}));

  // A folder that cannot be made: 7133, nothing opened, nothing changed.
  hooks.calls.clear();
  // A plain file used as the location, so no project folder can be made below it.
  ASSERT_TRUE(test::writeFile(location + "/file", "x"));
  EXPECT_FALSE(app.CreateNewProject(hooks, location + "/file", "Other", QSize(1920, 1080)));
  EXPECT_FALSE(app.CreateNewProject(hooks, location, "Show", QSize(1920, 1080)));  // exists
  // Both refusals give the same message: the location that is a file, and the name already in use.
  EXPECT_EQ(prompter_.ids(), std::vector<int>({7133, 7133}));
  EXPECT_TRUE(hooks.calls.isEmpty());
  // The last project is still the first one, so a failed creation does not disturb what the next
  // start opens.
  EXPECT_EQ(app.m_strLastProject, location + "/Show/project.lmxprj");
}

TEST_F(Application, AboutTexts) {
  // Both texts are compared to the letter and can be asked for without an application object.
  EXPECT_EQ(CLumatixApp::AboutCaption(), "About Orvella-HD");
  EXPECT_EQ(CLumatixApp::AboutVersionText(), "Orvella-HD(W) Version 1.62");
}

}  // namespace
}  // namespace orvella
