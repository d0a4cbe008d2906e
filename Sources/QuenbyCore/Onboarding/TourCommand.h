#pragma once

#include <QString>

namespace quenby {

// A command line the person could type, with what it does; a tour card lists them.
struct TourCommand
{
    QString command;
    QString note;

    friend bool operator==(const TourCommand &, const TourCommand &) = default;
};

} // namespace quenby
