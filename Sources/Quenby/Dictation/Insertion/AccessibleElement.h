#pragma once

#include <QString>

namespace quenby {

// One object of another application's accessibility tree: the accessibility bus connection
// that serves it and its object path there. Two readings name the same field exactly when
// both parts are equal.
struct AccessibleElement
{
    QString service;
    QString path;

    friend bool operator==(const AccessibleElement &, const AccessibleElement &) = default;
};

} // namespace quenby
