#include "app/single_instance.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <QFile>

#include "tests/support/temp_home.h"

extern char** environ;

namespace orvella {
namespace {

// Processes of their own that take and let go of the one-instance lock when told, all told at one
// instant (tests/app/programs/instance_lock_racer.cpp). Each answers one byte per command.
class Racers {
 public:
  explicit Racers(int count) {
    for (int i = 0; i < count; ++i) {
      int toRacer[2], fromRacer[2];
      if (::pipe2(toRacer, O_CLOEXEC) != 0) break;
      if (::pipe2(fromRacer, O_CLOEXEC) != 0) {
        closeBoth(toRacer);
        break;
      }
      posix_spawn_file_actions_t actions;
      posix_spawn_file_actions_init(&actions);
      posix_spawn_file_actions_adddup2(&actions, toRacer[0], STDIN_FILENO);
      posix_spawn_file_actions_adddup2(&actions, fromRacer[1], STDOUT_FILENO);
      char* argv[] = {const_cast<char*>(INSTANCE_LOCK_RACER), nullptr};
      pid_t pid = -1;
      const int spawned = posix_spawn(&pid, INSTANCE_LOCK_RACER, &actions, nullptr, argv, environ);
      posix_spawn_file_actions_destroy(&actions);
      ::close(toRacer[0]);
      ::close(fromRacer[1]);
      if (spawned != 0) {
        ::close(toRacer[1]);
        ::close(fromRacer[0]);
        break;
      }
      racers_.push_back({pid, toRacer[1], fromRacer[0]});
    }
  }
  ~Racers() {
    for (const Racer& r : racers_) ::close(r.in);  // the end of its input ends it
    for (const Racer& r : racers_) {
      ::close(r.out);
      int status = 0;
      ::waitpid(r.pid, &status, 0);
    }
  }
  Racers(const Racers&) = delete;
  Racers& operator=(const Racers&) = delete;

  int size() const { return static_cast<int>(racers_.size()); }

  // Sends each racer its command (a blank skips it), all before any answer is read, then returns
  // the answers in order; 'x' for a racer that did not answer within the deadline, which only
  // ends a test that would hang.
  std::string command(const std::string& commands) {
    for (int i = 0; i < size(); ++i)
      if (commands[i] != ' ' && ::write(racers_[i].in, &commands[i], 1) != 1) return std::string(size(), 'x');
    std::string answers(size(), ' ');
    for (int i = 0; i < size(); ++i) {
      if (commands[i] == ' ') continue;
      pollfd ready = {racers_[i].out, POLLIN, 0};
      if (::poll(&ready, 1, 60000) != 1 || ::read(racers_[i].out, &answers[i], 1) != 1) answers[i] = 'x';
    }
    return answers;
  }
  std::string all(char c) { return command(std::string(size(), c)); }

 private:
  static void closeBoth(int (&fds)[2]) {
    ::close(fds[0]);
    ::close(fds[1]);
  }
  struct Racer {
    pid_t pid;
    int in, out;
  };
  std::vector<Racer> racers_;
};

// Many programs started at one instant over a lock file that names nobody, and programs starting
// while the one that held it ends: never two hold it at once, and the one that ends leaves none.
TEST(SingleInstance, ProcessesRacingForTheLockNeverHoldItTogether) {
  test::TempHome home;
  const QString lockPath = SingleInstance::lockFolder() + "/Orvella-HD.lock";
  constexpr int kRacers = 8;
  constexpr int kRounds = 150;
  Racers racers(kRacers);
  ASSERT_EQ(racers.size(), kRacers);

  struct Case { const char* name; QByteArray bytes; };
  const Case cases[] = {
      {"an empty file", ""},
      {"garbage", QByteArray("\x00\xff\x13not a lock\n\n\n", 16)},
  };
  for (const Case& c : cases) {
    for (int round = 0; round < kRounds; ++round) {
      ASSERT_TRUE(test::writeFile(lockPath, c.bytes));
      const std::string answers = racers.all('g');
      ASSERT_EQ(std::count(answers.begin(), answers.end(), '1'), 1) << c.name << ", round " << round << ": " << answers;
      ASSERT_EQ(racers.all('r'), std::string(kRacers, 'r'));
      ASSERT_FALSE(QFile::exists(lockPath)) << c.name << ": the holder removed it as it let go";
    }
  }

  // The holder lets go as the others try: at most one of them takes it after it.
  ASSERT_EQ(racers.command("g" + std::string(kRacers - 1, ' ')), "1" + std::string(kRacers - 1, ' '));
  int holder = 0;
  for (int round = 0; round < kRounds; ++round) {
    std::string commands(kRacers, 'g');
    commands[holder] = 'r';
    const std::string answers = racers.command(commands);
    ASSERT_EQ(answers[holder], 'r');
    const auto holders = std::count(answers.begin(), answers.end(), '1');
    ASSERT_LE(holders, 1) << "round " << round << ": " << answers;
    ASSERT_EQ(std::count(answers.begin(), answers.end(), 'e'), 0) << "round " << round << ": " << answers;
    if (holders == 1) {
      holder = static_cast<int>(answers.find('1'));
    } else {
      ASSERT_EQ(racers.command(std::string(1, 'g') + std::string(kRacers - 1, ' ')).front(), '1')
          << "free once its holder let go";
      holder = 0;
    }
  }
}

}  // namespace
}  // namespace orvella
