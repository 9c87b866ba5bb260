#pragma once

// The play keys in edit mode: the key filter's intents carried out on the active project's play
// page through the engine's named calls. No widget: play mode hands in what it knows, so the key
// table is tested without a window.

#include <memory>

#include "app/key_filter.h"

class CPageManager;
class CPlayEngine;
class CProjectManager;

namespace orvella {

class PlayEngineState;

// The engine's calls single-page play makes.
class EditPlayEngine {
 public:
  virtual const PlayEngineState& state() const = 0;
  // A blink or an animation hold runs: a take ends it instead of cueing a copy.
  virtual bool holding() const = 0;
  // False when the engine cannot cue now (it is inside a step).
  virtual bool cue(std::shared_ptr<CPageManager> copy) = 0;
  virtual void take() = 0;
  // Stops what runs and forgets the cued page.
  virtual void stop() = 0;
  // The same, then the output cleared.
  virtual void erase() = 0;
  virtual void faster() = 0;
  virtual void slower() = 0;

 protected:
  ~EditPlayEngine() = default;
};

// What edit-mode play asks of play mode.
class EditPlayFrame {
 public:
  // The active project when it may go on air (a board is there and the project is of the
  // output's kind); null otherwise.
  virtual CProjectManager* playableProject() = 0;
  // Both the Play and the Text pane are open: the page keys move the play page, else the editor's.
  virtual bool arePlayPanesOpen() const = 0;
  // Null while no engine exists.
  virtual EditPlayEngine* editEngine() = 0;
  // kPrevious, kNext, kFirst or kLast as the editor's Page Up, Page Down, Home and End.
  virtual void navigateEditor(PlayIntent intent) = 0;
  // The single-page play frame the play panes show.
  virtual void clearPlayFrame() = 0;

 protected:
  ~EditPlayFrame() = default;
};

void runEditPlay(PlayIntent intent, EditPlayFrame& frame);

// The engine's calls on a CPlayEngine.
class PlayEngineCalls final : public EditPlayEngine {
 public:
  explicit PlayEngineCalls(CPlayEngine& engine) : engine_(engine) {}
  const PlayEngineState& state() const override;
  bool holding() const override;
  bool cue(std::shared_ptr<CPageManager> copy) override;
  void take() override;
  void stop() override;
  void erase() override;
  void faster() override;
  void slower() override;

 private:
  CPlayEngine& engine_;
};

}  // namespace orvella
