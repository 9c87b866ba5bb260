#pragma once

// The worship road as the play engine runs it: WorshipPlayout over the engine's host. Give an
// instance to the engine's setup; the play page reaches the road's positions through the engine's
// selectors.

#include <memory>

#include "playout/engine_worship.h"
#include "worship/schedule_lock.h"
#include "worship/worship_playout.h"

namespace orvella {

class EngineWorshipAdapter : public EngineWorshipRoad, public ScheduleLock {
 public:
  EngineWorshipAdapter();
  ~EngineWorshipAdapter() override;

  // The schedule, settings and pictures the road reads; the play page owns them.
  void setPlayData(const WorshipPlayData& data) { road_.setPlayData(data); }
  // The road's schedule lock (WorshipPlayout::lockSchedule): the play page's schedule hooks take it.
  void lockSchedule() const override { road_.lockSchedule(); }
  void unlockSchedule() const override { road_.unlockSchedule(); }
  const WorshipPlayout& road() const { return road_; }

  void PlayWorship(WorshipHost& host) override;
  int worshipState() const override { return road_.state(); }
  void ResetState() override { road_.ResetState(); }
  void SelectItem(WorshipHost& host, int item) override;
  void GotoLine(WorshipHost& host, int line) override;
  void GotoMarker(WorshipHost& host, int marker) override;

 private:
  class Side;
  std::unique_ptr<Side> side_;
  WorshipPlayout road_;
};

}  // namespace orvella
