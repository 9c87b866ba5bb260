#pragma once

// Commands by their numeric ids, routed the framework's way: the active view, its document, the
// child frame, the main frame, then the application; the first link that knows the id handles
// it. Enabled and checked states come from the same links, asked when the event loop goes idle
// and always just before a command runs, so a disabled command never runs. Where the command
// table gives a command a fixed rule (always enabled; a popup enabled while one of its entries is)
// the router answers by that rule without asking the links.

#include <functional>
#include <map>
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

// One link of the chain.
class CommandTarget {
 public:
  // True when this link handles `id` (and ran it).
  virtual bool onCommand(int id) = 0;
  // True when this link knows `id`; it then fills in the state.
  virtual bool onUpdate(int id, CommandState* state) = 0;

 protected:
  ~CommandTarget() = default;
};

class CommandRouter : public QObject {
 public:
  using Chain = std::function<std::vector<CommandTarget*>()>;

  CommandRouter();
  ~CommandRouter() override;

  // The links in routing order, asked anew for each command (the active view changes).
  void setChain(Chain chain) { chain_ = std::move(chain); }

  // The state of `id`: by its rule in the command table, else from the links; a command no link
  // knows is disabled.
  CommandState state(int id) const;
  // Runs `id` when it is enabled; false when it is disabled or no link handled it.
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
