/*
 * Turns a tour step into the holes of the dimmed window. The step first picks groups of targets,
 * and each target is then looked up in the map of frames the caller passes, so nothing here
 * touches a widget. The rectangles go to TourSpotlight::holes group by group, with an optional
 * clip and a fixed inset.
 */
#include "Shell/Tour/GuidedTourTargets.h"

#include "Onboarding/TourSpotlight.h"

#include <algorithm>

namespace quenby::GuidedTourTargets {

namespace {

constexpr qreal tourHoleInset = 6;

} // namespace

QList<QList<TourTarget>> spots(GuidedTourStep step, bool hasAgents)
{
    switch (step.value()) {
    case GuidedTourStep::welcome:
    case GuidedTourStep::theme:
    case GuidedTourStep::dictation:
    case GuidedTourStep::connect:
        return { {} };
    case GuidedTourStep::sidebar:
        return { { TourTarget::sidebar } };
    case GuidedTourStep::profiles:
        return { { TourTarget::profilesRow } };
    case GuidedTourStep::newAgent:
        return { { TourTarget::newAgent } };
    case GuidedTourStep::agent:
        return { { hasAgents ? TourTarget::agentPanel : TourTarget::agentsRow } };
    case GuidedTourStep::teamsBoards:
        // Two groups, so the teams row gets a hole of its own while the boards and their rows
        // share the second.
        return { { TourTarget::teamsRow }, { TourTarget::boards, TourTarget::boardRows } };
    case GuidedTourStep::skillsConnections:
        return { { TourTarget::skillsRow, TourTarget::connectionsRow } };
    case GuidedTourStep::thisMac:
        return { { TourTarget::thisMacRow } };
    case GuidedTourStep::feedback:
        return { { TourTarget::feedbackRow } };
    case GuidedTourStep::corner:
        return { { TourTarget::corner } };
    }
    return { {} };
}

QList<QRectF> holes(GuidedTourStep step, bool hasAgents, const TourTargets::Frames &frames)
{
    QList<QList<QRectF>> groups;
    QList<QRectF> found;
    for (const QList<TourTarget> &group : spots(step, hasAgents)) {
        QList<QRectF> rects;
        for (const TourTarget target : group) {
            const auto frame = frames.constFind(target);
            if (frame != frames.cend())
                rects.append(QRectF(*frame));
        }
        // `found` is flat for the clip test below; `groups` keeps an entry even when none of its
        // frames was found.
        found += rects;
        groups.append(rects);
    }
    std::optional<QRectF> clip;
    const auto sidebar = frames.constFind(TourTarget::sidebar);
    if (step != GuidedTourStep::sidebar && sidebar != frames.cend()) {
        const QRectF bounds(*sidebar);
        // all_of is true for an empty list, so the emptiness check keeps a step without frames
        // from getting a clip. One rectangle off the sidebar turns the clip off for all of them.
        if (!found.isEmpty()
            && std::all_of(found.cbegin(), found.cend(), [&bounds](const QRectF &rect) { return rect.intersects(bounds); }))
            clip = bounds;
    }
    return TourSpotlight::holes(groups, clip, tourHoleInset);
}

} // namespace quenby::GuidedTourTargets
