#pragma once

#include <QString>

namespace quenby {

// What the window's title bar says about the account's pods: how many run, how many are
// parked, and the sentence shown on hover.
struct CloudTitlebarSummary
{
    int running = 0;
    int parked = 0;
    QString tooltip;

    // Something runs in the cloud.
    [[nodiscard]] bool active() const { return running > 0; }

    friend bool operator==(const CloudTitlebarSummary &, const CloudTitlebarSummary &) = default;
};

} // namespace quenby
