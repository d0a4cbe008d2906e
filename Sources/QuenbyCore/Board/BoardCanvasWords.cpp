#include "BoardCanvasWords.h"

#include "Platform/PlatformAgentState.h"
#include "Support/TextRules.h"

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby::BoardCanvasWords {
namespace {
constexpr QStringView canvasAsleepLine = u"Asleep. Its conversation shows when it wakes.";
constexpr QStringView canvasPausedLine = u"Paused. Its conversation shows when the computer is back.";
} // namespace

const EmptyWords &empty()
{
    static const EmptyWords words {
        .title = u"Put agents side by side"_s,
        .message = u"Each agent you add here is a new agent from one of your profiles, and it lives on this board. "
                   u"You can move it to another board later."_s,
        .primary = u"Add agent"_s,
        .second = u"Or move one here from Not on a board."_s,
    };
    return words;
}

QString message(const QString &name)
{
    // The agent's name is the platform's text, drawn where the person types to it: by the rule
    // for such texts it reads as one name, whatever it holds.
    return u"Message "_s + TextRules::decidingLine(name) + u"…"_s;
}

QString selected(int count)
{
    return QString::number(count) + u" SELECTED"_s;
}

QString saveAsTeam(int count)
{
    return u"Save "_s + QString::number(count) + u" as team"_s;
}

QString zoom(double scale)
{
    if (!std::isfinite(scale))
        return u"100%"_s;
    if (scale < 0.25)
        return u"25%"_s;
    // std::round takes halves away from zero.
    return QString::number(static_cast<int>(std::round(std::min(scale, 1.5) * 100))) + u"%"_s;
}

std::optional<QString> quiet(const BoardCardState::Kind &kind, const PlatformAgentState &state)
{
    switch (kind.value) {
    case BoardCardState::Kind::asleep:
    case BoardCardState::Kind::archived:
    case BoardCardState::Kind::outOfCredits:
        return canvasAsleepLine.toString();
    case BoardCardState::Kind::macOffline:
        return canvasPausedLine.toString();
    default:
        break;
    }
    if (state == PlatformAgentState::suspended)
        return canvasAsleepLine.toString();
    return std::nullopt;
}

namespace LineWords {

QString sentence(const QString &source, const QString &target, const QSet<LinePermission> &may)
{
    const bool messages = may.contains(LinePermission::sendMessage);
    const bool tasks = may.contains(LinePermission::delegateTask);
    if (messages && tasks)
        return source + u" can message "_s + target + u" and give it tasks. Answers to a task always come back."_s;
    if (messages)
        return source + u" can message "_s + target + u"."_s;
    if (tasks)
        return source + u" can give "_s + target + u" tasks. Answers to a task always come back."_s;
    // A line that holds only permissions of a newer platform: say which way it runs and
    // nothing this client cannot vouch for.
    return pill(source, target);
}

QString bothWaysHint(const QString &source, const QString &target)
{
    return u"Adds "_s + pill(target, source);
}

QString pill(const QString &first, const QString &second)
{
    return first + u" \u2192 "_s + second;
}

std::optional<QString> deleteHint(int openTasks)
{
    if (openTasks > 0)
        return u"Its open task finishes; nothing new can be sent."_s;
    return std::nullopt;
}

} // namespace LineWords

} // namespace quenby::BoardCanvasWords
