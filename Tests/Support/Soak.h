#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <cstdlib>

namespace quenby::test {

// How long a soak runs and from which seed. CI runs the short form with the fixed seed; the
// long form runs with LARKWELL_SOAK=long, and LARKWELL_SOAK_SEED replays another seed (a failing
// run prints its own).
struct Soak
{
    quint64 seed = 0;
    int rounds = 0;

    [[nodiscard]] static Soak of(quint64 fixedSeed, int shortRounds, int longRounds)
    {
        Soak soak { fixedSeed, shortRounds };
        if (qgetenv("LARKWELL_SOAK") == "long")
            soak.rounds = longRounds;
        bool read = false;
        const quint64 seed = qEnvironmentVariable("LARKWELL_SOAK_SEED").toULongLong(&read);
        if (read)
            soak.seed = seed;
        return soak;
    }
};

} // namespace quenby::test
