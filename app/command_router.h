#pragma once

// Commands by their numeric ids. Each link of the chain says which ids it owns, and every
// command of the table has exactly one owner (a test holds them to it); the router runs a command
// and asks its enabled and checked states at the first link that owns it. The main frame builds
// the chain: the active view (when there is one), play mode, the attribute commands, the style
// commands, the documents, the ribbon's contents (tabs, project list, Exit), then the frame's
// dialogs. States are asked when the event loop goes idle and always just before a command runs,
// so a disabled command never runs. Where the command table gives a command a fixed rule (always
// enabled; a popup enabled while one of its entries is) the router answers by that rule without
// asking the links.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <vector>

#include <QObject>
#include <QPointer>

class QAction;
class QElapsedTimer;

namespace orvella {

struct CommandState {
  bool enabled = true;
  bool checked = false;
};

// One link of the chain. Its commands are the ids it has an action for: one list, so a command
// cannot be owned without being run; onUpdate answers exactly these (a test holds it).
class CommandTarget {
 public:
  using Action = std::function<bool()>;
  // What running `id` does (the action returns false when it could not be run now); empty when
  // `id` is not one of this link's commands. Asking runs nothing.
  virtual Action action(int id) = 0;
  // True when this link knows `id`; it then fills in the state.
  virtual bool onUpdate(int id, CommandState* state) = 0;

  bool handles(int id) { return static_cast<bool>(action(id)); }
  // Runs one of this link's commands; false when it is none of them or could not be run now.
  bool onCommand(int id) {
    const Action run = action(id);
    return run && run();
  }

 protected:
  ~CommandTarget() = default;
  static bool listed(std::span<const int32_t> ids, int id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
  }
};

class CommandRouter : public QObject {
 public:
  using Chain = std::function<std::vector<CommandTarget*>()>;

  CommandRouter();
  ~CommandRouter() override;

  // The links in routing order, asked anew for each command (the active view changes).
  void setChain(Chain chain) { chain_ = std::move(chain); }
  std::vector<CommandTarget*> links() const { return chain_ ? chain_() : std::vector<CommandTarget*>{}; }

  // The state of `id`: by its rule in the command table, else from the links; a command no link
  // knows is disabled.
  CommandState state(int id) const;
  // The first link that owns `id`; null when none does.
  CommandTarget* owner(int id) const;
  // Runs `id` when it is enabled; false when it is disabled, no link owns it or its owner could
  // not run it.
  bool execute(int id);

  // An action that runs `id` when triggered and whose enabled and checked states follow the
  // links. The router owns nothing: the action's owner keeps it.
  void bind(QAction* action, int id);
  // Asks every bound action's state now, then runs the other sweeps (the ribbon's controls).
  void updateAll();
  // One more thing to bring up to date on every sweep; it asks its states through state().
  void addSweep(std::function<void()> sweep) { sweeps_.push_back(std::move(sweep)); }
  // Starts the sweep when the event loop goes idle (at most every 50 ms).
  void startIdleUpdates();

 private:
  Chain chain_;
  std::vector<std::pair<QPointer<QAction>, int>> actions_;
  std::vector<std::function<void()>> sweeps_;
  std::unique_ptr<QElapsedTimer> sinceSweep_;
};

}  // namespace orvella
