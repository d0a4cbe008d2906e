#include "Testing/CanvasProbe.h"

#include "Shell/WidgetRegistry.h"

namespace quenby::CanvasProbe {
namespace {

struct ProbeState
{
    bool enabled = false;
    WidgetRegistry<QString> probes;
};

ProbeState &probeState()
{
    static ProbeState state;
    return state;
}

} // namespace

bool enabled()
{
    return probeState().enabled;
}

void setEnabled(bool on)
{
    probeState().enabled = on;
}

void probe(QWidget *widget, const QString &key, const QRect &area)
{
    if (!probeState().enabled || key.isEmpty())
        return;
    probeState().probes.publish(key, widget, area);
}

QWidget *widget(const QString &key)
{
    return probeState().probes.widget(key);
}

std::optional<QRect> area(const QString &key)
{
    return probeState().probes.area(key);
}

std::optional<QRect> bounds(const QString &key)
{
    return probeState().probes.bounds(key);
}

void reset()
{
    probeState().probes.clear();
    probeState().enabled = false;
}

} // namespace quenby::CanvasProbe
