#pragma once

#include <QStringList>

namespace quenby {

// The breadcrumb shown above a page: its parts left to right and which one is drawn strong.
struct ShellCrumb
{
    QStringList parts;
    // Index into `parts`.
    int strong = 0;

    friend bool operator==(const ShellCrumb &, const ShellCrumb &) = default;
};

} // namespace quenby
