/*
 * Turns platform agents into report rows, one for one and in order, with place() putting each
 * placement into words.
 */
#include "Feedback/FeedbackAgentRows.h"

#include "Placement/PlatformPlacement.h"
#include "Platform/PlatformAgent.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby::FeedbackAgentRows {

QList<FeedbackDiagnostics::Agent> of(const QList<PlatformAgent> &agents)
{
    QList<FeedbackDiagnostics::Agent> rows;
    rows.reserve(agents.size());
    for (const PlatformAgent &agent : agents)
        rows.append({ agent.id, agent.runtimeType, place(agent.placement), agent.state.raw() });
    return rows;
}

QString place(const PlatformPlacement &placement)
{
    switch (placement.kind()) {
    case PlatformPlacement::Kind::cloud:
        return u"cloud"_s;
    case PlatformPlacement::Kind::local: {
        // Without a device id the text still begins "local on ", with nothing after it.
        QString text = u"local on "_s + placement.device().value_or(QString());
        // Device d1 with read-only folder f1 gives "local on d1, folder f1 (read-only)"; without a
        // folder it stops at the device.
        if (const std::optional<PlatformPlacement::FolderRef> folder = placement.folder()) {
            text += u", folder "_s + folder->id;
            if (folder->readOnly)
                text += u" (read-only)"_s;
        }
        return text;
    }
    // Leaves the switch instead of returning, so a value outside the enum also ends at the raw
    // target.
    case PlatformPlacement::Kind::unknown:
        break;
    }
    return placement.target();
}

} // namespace quenby::FeedbackAgentRows
