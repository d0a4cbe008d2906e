/*
 * Builds the strip for an ended agent from its last update, its last save and the current time.
 * Both the wording and canStart rest on the expiry from EndedAgent::keptUntil, so the strip
 * invites a start only while the files are kept. The current time is passed in, so one call judges
 * everything against the same moment.
 */
#include "EndedCardStrip.h"

#include "Platform/PlatformAgent.h"
#include "Platform/PlatformWords.h"
#include "Presentation/AgentClock.h"
#include "Presentation/EndedAgent.h"

#include <QDateTime>
#include <QStringView>
#include <QTimeZone>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// The leading space belongs to the invitation, so kept() removes it together with the sentence and
// leaves no trailing blank.
constexpr QStringView endedStripStartAgain = u" Start it to carry on from there, in the same conversation.";

} // namespace

EndedCardStrip EndedCardStrip::of(
    const PlatformAgent &agent, const std::optional<QDateTime> &lastSaved, const QDateTime &now, const QTimeZone &zone)
{
    EndedCardStrip strip;
    strip.lead = leadOf(agent, now, zone);
    // A save from today shows its time of day and an older one its day, both judged in the given
    // zone.
    if (lastSaved) {
        strip.saved = u"last saved "_s
            + (AgentClock::sameDay(*lastSaved, now, zone) ? AgentClock::clock(*lastSaved, zone)
                                                          : AgentClock::day(*lastSaved, zone));
    }
    const std::optional<QDateTime> expiry = EndedAgent::keptUntil(agent, PlatformWords::endedRetentionDays);
    strip.canStart = filesKept(agent, now);
    // With no expiry filesKept answers true, so this branch may invite a start without checking
    // canStart.
    if (!expiry) {
        strip.text = u"Its files are kept for "_s + QString::number(PlatformWords::endedRetentionDays)
            + u" days after it ended."_s + endedStripStartAgain;
    } else if (strip.canStart) {
        strip.text = u"Its files are kept until "_s + AgentClock::day(*expiry, zone) + u"."_s + endedStripStartAgain;
    } else {
        strip.text = u"Its files were deleted on "_s + AgentClock::day(*expiry, zone) + u"."_s;
    }
    return strip;
}

QString EndedCardStrip::leadOf(const PlatformAgent &agent, const QDateTime &now, const QTimeZone &zone)
{
    if (!agent.updatedAt)
        return u"Ended"_s;
    if (AgentClock::sameDay(*agent.updatedAt, now, zone))
        return u"Ended today"_s;
    return u"Ended "_s + AgentClock::day(*agent.updatedAt, zone);
}

QString EndedCardStrip::kept() const
{
    QString sentence = text;
    // Matches the exact constant that of() appended, so both must keep using it. The text about
    // deleted files has no invitation and comes back unchanged.
    sentence.remove(endedStripStartAgain.toString());
    return sentence;
}

bool EndedCardStrip::filesKept(const PlatformAgent &agent, const QDateTime &now)
{
    const std::optional<QDateTime> expiry = EndedAgent::keptUntil(agent, PlatformWords::endedRetentionDays);
    // At the expiry itself the files are gone: the count is "until", not "through".
    return !expiry || now < *expiry;
}

} // namespace quenby
