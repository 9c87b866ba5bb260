#pragma once

namespace orvella {

// The worship road's schedule lock, held around every change to the schedule the road reads.
class ScheduleLock {
 public:
  virtual void lockSchedule() const = 0;
  virtual void unlockSchedule() const = 0;

 protected:
  ~ScheduleLock() = default;
};

}  // namespace orvella
