#pragma once

#include "Support/ScopedEnvironment.h"

#include <QByteArray>

#include <ctime>

namespace quenby::test {

// Puts the process in time zone `zone` (as TZ names it) for one scope, and back: local
// calendar fixtures are checked to keep their local times in every zone.
class ScopedTimeZone
{
public:
    explicit ScopedTimeZone(const QByteArray &zone)
    {
        environment.set("TZ", zone);
        tzset();
    }

private:
    // Declared first so it goes last: the zone is read again once the variable is back.
    struct Reread
    {
        ~Reread() { tzset(); }
    } reread;
    ScopedEnvironment environment;
};

} // namespace quenby::test
