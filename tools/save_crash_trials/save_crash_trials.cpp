// Kills a process that is saving or closing a large project, many times over, and checks that the
// project then opens as it was before or as it was saved, never as neither.
//
//   save_crash_trials [--trials N] [--pages P] [--seed S]
//
// Each trial copies a project in its old state, starts a child that opens it, changes every page
// and saves it (or closes it with its commit), and kills the child with SIGKILL: half of the
// trials at a random instant, half at a chosen step of the safe-replace writer (from its hook).
// The project is then opened the way the document opens it and its file compared byte for byte
// with the old and the new save; a child that reported its save done must leave the new one, so
// one that reopens as the old project counts as lost too. The last line is
//   trials=<n> lost=<k> recovered_old=<a> recovered_new=<b>
// and the exit status is 0 when nothing was lost.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <QByteArray>
#include <QFile>
#include <QGuiApplication>
#include <QString>
#include <QTemporaryDir>

#include "objects/object_factory.h"
#include "objects/text_object.h"
#include "platform/files.h"
#include "project/document.h"
#include "project/project_files.h"

namespace fs = std::filesystem;

namespace {

constexpr int32_t kOldHold = 1;
constexpr int32_t kNewHold = 7;

QByteArray readAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString projectFileIn(const QString& folder) { return folder + "/" + orvella::kProjectFileName; }

// Every page gets the same hold time: the one change a child makes.
void setHoldEverywhere(CProjectManager& project, int32_t seconds) {
  project.ExecuteCommand(orvella::CommandValue{}, orvella::kCmdSelectAllOthers);
  project.ApplyEffectCommand(seconds, orvella::kCmdHoldSeconds);
}

// The old state: `pages` pages, each with the objects the program has classes for.
bool makeTemplate(const QString& folder, int pages) {
  fs::create_directories(folder.toStdString());
  QString path = folder;
  if (!CreateProjectFiles(&path, 1920, 1080)) return false;
  orvella::HeadlessDocumentShell shell;
  CLumatixDoc doc(&shell);
  if (!doc.OnOpenDocument(path)) return false;
  CProjectManager& project = *doc.project();
  while (project.pageCount() < pages) project.InsertPage(project.pageCount() - 1);
  const int32_t kinds[] = {orvella::kObjectText, orvella::kObjectText, orvella::kObjectText,
                           orvella::kObjectShape, orvella::kObjectShape, orvella::kObjectPicture};
  int line = 0;
  for (const auto& page : project.pages()) {
    for (int32_t kind : kinds) {
      auto object = orvella::createObject(kind, page.get());
      if (!object) continue;
      // Texts carry a line of characters, so their records have the size of real titles.
      if (auto* text = dynamic_cast<CLMXObjectText*>(object.get()))
        text->SetTextString(QStringLiteral("Closing credits line %1").arg(++line));
      page->AddObject(std::move(object));
    }
  }
  setHoldEverywhere(project, kOldHold);
  return doc.Save() && doc.OnCloseDocument();
}

// The child: open, change, then save (action 0) or close with the commit (action 1). With
// killAt > 0 it kills itself at that call of the writer's hook.
int killAt = 0;
int hookCalls = 0;

bool countingHook(orvella::ReplaceStep /*step*/, const QString& /*path*/) {
  if (++hookCalls == killAt) ::raise(SIGKILL);
  return true;
}

int runChild(const QString& projectFile, int action) {
  orvella::setReplaceHook(&countingHook);
  orvella::HeadlessDocumentShell shell;
  shell.autoSave = true;
  CLumatixDoc doc(&shell);
  if (!doc.OnOpenDocument(projectFile)) return 2;
  setHoldEverywhere(*doc.project(), kNewHold);
  const bool ok = action == 0 ? doc.Save() : doc.OnCloseDocument();
  // How many hook calls a whole run makes, for the parent to choose from.
  std::printf("%d\n", hookCalls);
  return ok ? 0 : 3;
}

struct Child {
  pid_t pid = -1;
  int readFd = -1;
};

Child startChild(const char* self, const QString& projectFile, int action, int kill) {
  int fds[2];
  if (::pipe(fds) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(fds[1], STDOUT_FILENO);
    ::close(fds[0]);
    ::close(fds[1]);
    const std::string file = projectFile.toStdString();
    const std::string actionText = std::to_string(action);
    const std::string killText = std::to_string(kill);
    ::execl(self, self, "--child", file.c_str(), actionText.c_str(), killText.c_str(),
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(fds[1]);
  return {pid, fds[0]};
}

struct Finished {
  int hookCalls = -1;  // as the child printed them; -1 when it printed none (it was killed)
  bool saved = false;  // the child ran to its end and its save or close reported success
};

Finished finishChild(const Child& child) {
  std::string out;
  char buffer[64];
  for (ssize_t n; (n = ::read(child.readFd, buffer, sizeof buffer)) > 0;) out.append(buffer, n);
  ::close(child.readFd);
  int status = 0;
  ::waitpid(child.pid, &status, 0);
  Finished finished;
  if (!out.empty()) finished.hookCalls = std::atoi(out.c_str());
  finished.saved = !out.empty() && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return finished;
}

enum class Outcome { Lost, Old, New };

// After a save that reported success only the new project will do.
Outcome openAfterKill(const QString& folder, const QByteArray& oldBytes, const QByteArray& newBytes,
                      bool saved) {
  orvella::HeadlessDocumentShell shell;
  CLumatixDoc doc(&shell);
  if (!doc.OnOpenDocument(projectFileIn(folder))) return Outcome::Lost;
  const QByteArray bytes = readAll(projectFileIn(folder));
  if (bytes == oldBytes && !saved) return Outcome::Old;
  if (bytes == newBytes) return Outcome::New;
  return Outcome::Lost;
}

void copyFolder(const QString& from, const QString& to) {
  fs::remove_all(to.toStdString());
  fs::copy(from.toStdString(), to.toStdString(), fs::copy_options::recursive);
}

}  // namespace

// The trials never touch the real home: HOME and the XDG folders point into `root`, for the
// children too.
void useHome(const QString& root) {
  const QByteArray home = QFile::encodeName(root + "/home");
  fs::create_directories(home.toStdString() + "/runtime");
  fs::permissions(home.toStdString() + "/runtime", fs::perms::owner_all);
  ::setenv("HOME", home.constData(), 1);
  ::setenv("XDG_CONFIG_HOME", (home + "/.config").constData(), 1);
  ::setenv("XDG_DATA_HOME", (home + "/.local/share").constData(), 1);
  ::setenv("XDG_CACHE_HOME", (home + "/.cache").constData(), 1);
  ::setenv("XDG_RUNTIME_DIR", (home + "/runtime").constData(), 1);
}

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  if (argc == 5 && std::string(argv[1]) == "--child") {
    QGuiApplication app(argc, argv);
    killAt = std::atoi(argv[4]);
    return runChild(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]));
  }
  QTemporaryDir root;
  if (!root.isValid()) return 2;
  useHome(root.path());
  QGuiApplication app(argc, argv);

  int trials = 200;
  int pages = 200;
  unsigned seed = std::random_device{}();
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--trials") trials = std::atoi(argv[i + 1]);
    else if (option == "--pages") pages = std::atoi(argv[i + 1]);
    else if (option == "--seed") seed = static_cast<unsigned>(std::strtoul(argv[i + 1], nullptr, 10));
  }
  std::mt19937 random(seed);

  const QString templ = root.filePath("template");
  const QString reference = root.filePath("reference");
  const QString trial = root.filePath("trial");
  if (!makeTemplate(templ, pages)) {
    std::fprintf(stderr, "cannot make the project\n");
    return 2;
  }
  const QByteArray oldBytes = readAll(projectFileIn(templ));

  // One whole run of each action: the new bytes, the hook calls and the time a run takes.
  const char* self = "/proc/self/exe";
  int steps[2] = {0, 0};
  std::chrono::microseconds duration[2];
  QByteArray newBytes;
  for (int action = 0; action < 2; ++action) {
    copyFolder(templ, reference);
    const auto start = std::chrono::steady_clock::now();
    steps[action] = finishChild(startChild(self, projectFileIn(reference), action, 0)).hookCalls;
    duration[action] = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - start);
    newBytes = readAll(projectFileIn(reference));
    if (steps[action] <= 0 || newBytes.isEmpty() || newBytes == oldBytes) {
      std::fprintf(stderr, "the reference run failed\n");
      return 2;
    }
  }

  int lost = 0, recoveredOld = 0, recoveredNew = 0;
  for (int i = 0; i < trials; ++i) {
    const int action = i % 2;
    const bool atStep = (i / 2) % 2 == 1;
    copyFolder(templ, trial);
    Finished finished;
    if (atStep) {
      const int kill = std::uniform_int_distribution<int>(1, steps[action])(random);
      finished = finishChild(startChild(self, projectFileIn(trial), action, kill));
    } else {
      const Child child = startChild(self, projectFileIn(trial), action, 0);
      const auto wait = std::uniform_int_distribution<long>(
          0, duration[action].count() * 11 / 10)(random);
      std::this_thread::sleep_for(std::chrono::microseconds(wait));
      ::kill(child.pid, SIGKILL);
      finished = finishChild(child);
    }
    switch (openAfterKill(trial, oldBytes, newBytes, finished.saved)) {
      case Outcome::Old: ++recoveredOld; break;
      case Outcome::New: ++recoveredNew; break;
      case Outcome::Lost:
        ++lost;
        std::fprintf(stderr, "trial %d lost (action %d, %s)\n", i, action,
                     atStep ? "at a step" : "at random");
        break;
    }
  }
  std::printf("trials=%d lost=%d recovered_old=%d recovered_new=%d\n", trials, lost, recoveredOld,
              recoveredNew);
  return lost == 0 ? 0 : 1;
}
