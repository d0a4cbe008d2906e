#pragma once

#include "Shell/Kit/KitMotionClock.h"
#include "Shell/Kit/KitPresence.h"
#include "Support/ManualActionTimer.h"
#include "Support/VirtualTime.h"

#include <memory>

namespace quenby::test {

// A motion clock on virtual time for views whose faces move: it wakes its clients as the test
// moves the time on. The person stays about unless `awayOnTime` lets the away wait run on the
// same time too; the presence never watches the application's real input.
struct VirtualMotion
{
    explicit VirtualMotion(VirtualTime &time, bool awayOnTime = false)
        : away(std::make_shared<ManualActionWait>())
        , presence({ .clock = std::shared_ptr<const Clock>(&time.clock(), [](const Clock *) { }),
              .timer = [&time, awayOnTime, wait = away]() -> std::unique_ptr<ActionTimer> {
                  if (awayOnTime)
                      return time.timer();
                  return std::make_unique<ManualActionTimer>(wait);
              },
              .watchApplication = false })
        , clock({ .clock = std::shared_ptr<const Clock>(&time.clock(), [](const Clock *) { }),
              .timer = [&time] { return time.timer(); },
              .presence = &presence })
    { }

    std::shared_ptr<ManualActionWait> away;
    KitPresence presence;
    KitMotionClock clock;
};

} // namespace quenby::test
