#pragma once

#include "Shell/SidebarPeek.h"

#include "Support/Clock.h"
#include "Support/ManualActionTimer.h"

#include <QObject>

#include <functional>
#include <memory>

namespace quenby::test {

// The shell's sidebar peek on the test's clock, each pending hide waiting on `hide`, which the
// test fires when it means the pause to have passed.
[[nodiscard]] inline std::function<SidebarPeek *(QObject *parent)> manualPeek(
    std::shared_ptr<Clock> clock, std::shared_ptr<ManualActionWait> hide)
{
    return [clock = std::move(clock), hide = std::move(hide)](QObject *parent) {
        SidebarPeek::Services peek;
        peek.clock = clock;
        peek.timer = [hide] { return std::make_unique<ManualActionTimer>(hide); };
        return new SidebarPeek(std::move(peek), parent);
    };
}

} // namespace quenby::test
