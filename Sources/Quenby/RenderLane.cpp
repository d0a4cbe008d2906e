#include "RenderLane.h"

#include "Shell/LaunchRenderRequest.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

bool kitLaneClaims(const QStringList &arguments)
{
    return LaunchRender::request(arguments, u"kit"_s).has_value();
}

bool boardLaneClaims(const QStringList &arguments)
{
    // Every board request the teams and boards-sidebar lanes leave: a state the lane does not
    // draw is still its own (it draws the placeholder).
    return LaunchRender::request(arguments, u"board"_s).has_value();
}

} // namespace

const QList<RenderLane> &RenderLane::inOrder()
{
    // The order is fixed: several families share the flag's shape, and where two could take
    // one run the earlier one does. The full order, each family added here once it draws:
    // the disk-image background (a mode of its own, tested before every lane), consistency,
    // kit, window, agents, credentials, library, marketplace, library views, guided tour,
    // connect, files, settings, teams, boards sidebar, board; after the interface checks and
    // the sample board come This Computer and the agent locations.
    static const QList<RenderLane> lanes {
        { u"kit"_s, &kitLaneClaims },
        { u"board"_s, &boardLaneClaims },
    };
    return lanes;
}

std::optional<QString> RenderLane::claiming(const QStringList &arguments)
{
    for (const RenderLane &lane : inOrder()) {
        if (lane.claims(arguments))
            return lane.name;
    }
    return std::nullopt;
}

} // namespace quenby
