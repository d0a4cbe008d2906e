/*
 * Keeps named counters in one state shared by the whole process; count() adds to them only while
 * counting is on.
 */
#include "Shell/Board/Canvas/PanProbe.h"

namespace quenby::PanProbe {
namespace {
struct PanProbeState
{
    bool on = false;
    QHash<QString, qint64> counts;
};

PanProbeState &panProbeState()
{
    static PanProbeState state;
    return state;
}
} // namespace

bool on()
{
    return panProbeState().on;
}

void setOn(bool on)
{
    panProbeState().on = on;
}

void count(QStringView name)
{
    if (panProbeState().on)
        ++panProbeState().counts[name.toString()];
}

// A name never counted gives 0, and the look-up adds no entry.
qint64 countOf(QStringView name)
{
    return panProbeState().counts.value(name.toString());
}

const QHash<QString, qint64> &counts()
{
    return panProbeState().counts;
}

// Also switches counting off, so a new measurement calls setOn(true) after this, not before.
void reset()
{
    panProbeState().on = false;
    panProbeState().counts.clear();
}

} // namespace quenby::PanProbe
