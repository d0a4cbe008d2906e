/*
 * Turns the records of one agent into the finished value its side panel draws. content() starts
 * from an empty panel, lets panelCommon() fill the name and icon, then hands over to exactly one
 * of panelEnded(), panelMoving() or panelLive(). Each of those sets the chip, word and actions,
 * and only the optional parts that suit its case, so an unset optional means the panel has nothing
 * to show there. Time comes in as `now` and `zone`, which keeps the result a function of its
 * arguments.
 */
#include "AgentInspector.h"

#include "Agentd/FolderGrant.h"
#include "Agentd/PlatformDevice.h"
#include "Board/BoardsSupport.h"
#include "Files/FilesWords.h"
#include "Placement/PlatformLocation.h"
#include "Placement/PlatformMove.h"
#include "Platform/PlatformAgent.h"
#include "Platform/PlatformDocument.h"
#include "Platform/PlatformProfileSummary.h"
#include "Platform/PlatformWords.h"
#include "Presentation/AgentClock.h"
#include "Presentation/AgentRestart.h"
#include "Presentation/AgentSettingsCopy.h"
#include "Presentation/AgentsTable.h"
#include "Presentation/EndedAgent.h"
#include "Presentation/EndedCardStrip.h"
#include "Presentation/ProfileIcon.h"

#include <QDateTime>
#include <QStringView>
#include <QTimeZone>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

namespace panelWords {
constexpr QStringView separator = u" · ";
constexpr QStringView filesKept = u"Files kept";
constexpr QStringView carryOn
    = u"Want to carry on? Start it: it picks up from its last saved version, in the same conversation.";
// Opens with a full stop because panelPlace() appends it straight after the computer or folder
// words.
constexpr QStringView onComputerEnd = u". Sleeps when the computer does; uses no credits.";
constexpr QStringView inCloud = u"In the cloud. Keeps going while your computers sleep; uses cloud credits.";
constexpr QStringView unknownPlace = u"Somewhere this Larkwell doesn’t know yet.";
// The platform's failure code for a move past the point where it can still be called off.
constexpr QStringView notCancellable = u"move_not_cancellable";
} // namespace panelWords

// Worked out once for the three branches: the moving and live panels read the card, the ended and
// live panels read the profile line.
struct PanelCommon
{
    BoardCardState card;
    QString profileLine;
};

// Writes name and icon straight into the panel and returns the rest. When the agent's profile has
// no known name, the icon is chosen from the agent's own name and the profile line falls back to
// the runtime's name.
PanelCommon panelCommon(AgentInspector &panel, const PlatformAgent &agent,
    const QList<PlatformProfileSummary> &profiles, const QList<PlatformDevice> &devices,
    const std::optional<QString> &thisDevice, CreditsMeter::State credits, const QDateTime &now, const QTimeZone &zone)
{
    PanelCommon common { BoardCardState::of(agent, std::nullopt, devices, thisDevice, credits, std::nullopt, now, zone),
        {} };
    const std::optional<QString> profile = AgentsTable::profileName(agent, profiles);
    panel.name = agent.name;
    panel.icon = ProfileIcon::name(profile.value_or(agent.name));
    common.profileLine = profile.value_or(PlatformWords::runtime(agent.runtimeType));
    if (agent.hasOwnSettings)
        common.profileLine += panelWords::separator + AgentSettingsCopy::ownSettings;
    return common;
}

// The reason words after a " · ", or nothing when the reason has no words of its own.
QString panelReasonSuffix(const QString &reason)
{
    const std::optional<QString> words = AgentInspector::reasonWords(reason);
    return words ? panelWords::separator + *words : QString();
}

// The chip and word do not come from the shared card here: the chip is fixed and the word is
// written by EndedCardStrip.
void panelEnded(AgentInspector &panel, const PanelCommon &common, const PlatformAgent &agent,
    const QList<PlatformDevice> &devices, const std::optional<QString> &thisDevice,
    const std::optional<AgentInspector::SavedVersion> &lastSaved, const QDateTime &now, const QTimeZone &zone)
{
    panel.chip = BoardCardState::Chip::ended;
    panel.word = EndedCardStrip::leadOf(agent, now, zone);

    panel.facts.append({ u"Profile"_s, common.profileLine, std::nullopt });
    // Without an update time there is no end to name, so the row is left out. With both times it
    // reads "first day – last day"; with only the update time it reads "Until last day". The place
    // is added after a comma when it is known.
    if (agent.updatedAt) {
        QString ran = agent.createdAt
            ? QString(AgentClock::day(*agent.createdAt, zone) + u" – "_s + AgentClock::day(*agent.updatedAt, zone))
            : u"Until "_s + AgentClock::day(*agent.updatedAt, zone);
        if (const std::optional<QString> device = agent.placement.device(); agent.placement.isLocal() && device)
            ran += u", on "_s + PlatformLocation::macWords(*device, devices, thisDevice);
        else if (agent.placement.isCloud())
            ran += u", in the cloud"_s;
        panel.facts.append({ u"Ran"_s, ran, std::nullopt });
    }
    if (lastSaved) {
        panel.facts.append({ u"Last saved"_s,
            AgentClock::saved(lastSaved->at, now, zone) + panelReasonSuffix(lastSaved->reason), std::nullopt });
    }

    // With a known date the banner names the day and repeats it as the bold part, so both must
    // come from the same string for the panel to find it in the text. With no date it states the
    // retention period in days and sets nothing bold.
    const std::optional<QDateTime> until = EndedAgent::keptUntil(agent, PlatformWords::endedRetentionDays);
    if (until) {
        const QString day = AgentClock::day(*until, zone);
        panel.banner = AgentInspector::Banner { panelWords::filesKept.toString(),
            u"Its last saved version stays until at least "_s + day + u", then it’s deleted."_s, day };
    } else {
        panel.banner = AgentInspector::Banner { panelWords::filesKept.toString(),
            u"Its last saved version is kept for "_s + QString::number(PlatformWords::endedRetentionDays)
                + u" days after it ended, then it’s deleted."_s,
            std::nullopt };
    }
    panel.note = panelWords::carryOn.toString();

    using Action = AgentInspector::Action;
    // Starting, browsing and downloading all depend on the kept files, so once those are gone by
    // `now` only deleting remains.
    if (EndedCardStrip::filesKept(agent, now))
        panel.actions
            = { Action::starting(u"Start"_s), Action::browseFiles, Action::downloadFiles, Action::deleteAgent };
    else
        panel.actions = { Action::deleteAgent };
}

// The move the page follows, or one made from what the agent record says of its move.
PlatformMove panelMove(const PlatformAgent &agent, const std::optional<PlatformMove> &followed)
{
    // A followed move is taken whole; nothing from the agent's record is mixed into it.
    if (followed)
        return *followed;
    // The agent's record may hold little about the move. If its state says moving but it carries
    // no move, the result has only a starting place and the state "running". With no step set,
    // panelCancellable() then lets it be called off.
    PlatformMove move;
    move.from = agent.placement;
    move.state = PlatformMove::State(u"running"_s);
    if (agent.move) {
        move.id = agent.move->id;
        move.to = agent.move->to;
        // The assumed "running" stays when the record's move has no state of its own.
        if (agent.move->state)
            move.state = agent.move->state;
        move.step = agent.move->step;
    }
    return move;
}

// Until the agent is paused for the move, calling it off leaves nothing to undo.
bool panelCancellable(const PlatformMove &move)
{
    if (!move.step)
        return true;
    // Any step other than these two, including one added later, counts as too late to call off.
    return *move.step == PlatformMove::Step::checked || *move.step == PlatformMove::Step::prepared;
}

// Shows one move throughout: title, total time, step lines and the cancel rule are all read from
// the same PlatformMove, so they cannot disagree. The facts, place and note stay empty.
void panelMoving(AgentInspector &panel, const PanelCommon &common, const PlatformAgent &agent,
    const QList<PlatformDevice> &devices, const std::optional<QString> &thisDevice,
    const std::optional<PlatformMove> &followed, const QDateTime &now)
{
    const PlatformMove move = panelMove(agent, followed);
    panel.chip = common.card.chip;
    panel.word = common.card.word;
    panel.moveLine = PlatformLocation::whereWords(agent, devices, thisDevice);

    // The step lines and the title come with typographic apostrophes already.
    panel.moving = AgentInspector::Moving(MoveSteps::title(move, devices), MoveSteps::total(move, now),
        MoveSteps::design(move, devices, thisDevice, now));
    panel.banner = AgentInspector::safe;

    using Action = AgentInspector::Action;
    // An ended move has nothing to call off, so the cancel action is dropped and no blocking
    // reason is set.
    const bool ended = move.isEnded();
    panel.actions = { Action::openChat, Action::move };
    if (!ended)
        panel.actions.append(Action::cancelMove);
    panel.actions.append(Action::end);
    // The cancel action stays in the list when it is too late, and this code tells the panel why
    // it cannot run. For example, at step prepared the action is listed with no reason; at a step
    // after that it is listed together with move_not_cancellable.
    if (!ended && !panelCancellable(move))
        panel.cancelBlockedBy = panelWords::notCancellable.toString();
}

// Gives the badge, tone and sentence of the place. For a local agent the sentence grows in order:
// "On " and the computer, then a comma and the folder if folderLine() finds one, then the closing
// words about sleep and credits.
AgentInspector::Place panelPlace(const PlatformAgent &agent, const QList<PlatformDevice> &devices,
    const std::optional<QString> &thisDevice, const QList<FolderGrant> &grants)
{
    const PlatformPlacement &placement = agent.placement;
    switch (placement.kind()) {
    case PlatformPlacement::Kind::local: {
        const QString badge = PlatformLocation::macWords(placement.device().value_or(QString()), devices, thisDevice);
        QString text = u"On "_s + badge;
        if (const std::optional<QString> folder = PlatformLocation::folderLine(agent, devices, grants))
            text += u", "_s + *folder;
        return { badge, BoardCardState::PlaceTone::local, text + panelWords::onComputerEnd };
    }
    case PlatformPlacement::Kind::cloud:
        return { u"Cloud"_s, BoardCardState::PlaceTone::cloud, panelWords::inCloud.toString() };
    case PlatformPlacement::Kind::unknown:
        break;
    }
    // An unknown kind leaves the switch and lands here, with the placement's raw target as the
    // badge.
    return { placement.target(), BoardCardState::PlaceTone::unknown, panelWords::unknownPlace.toString() };
}

// Fills the facts in the order the panel lists them: profile, runtime, model, board. The model row
// is the only one that may be missing; the board row falls back to the words for no board.
void panelLive(AgentInspector &panel, const PanelCommon &common, const PlatformAgent &agent,
    const QList<PlatformDocument> &documents, const BoardsSupport &boards, const QList<PlatformDevice> &devices,
    const std::optional<QString> &thisDevice, const QList<FolderGrant> &grants,
    const std::optional<AgentInspector::SavedVersion> &lastSaved, const QDateTime &now)
{
    panel.chip = common.card.chip;
    panel.word = common.card.word;

    panel.facts.append({ u"Profile"_s, common.profileLine, std::nullopt });
    QString runtime = PlatformWords::runtime(agent.runtimeType);
    if (!agent.runtimeVersion.isEmpty())
        runtime += u' ' + agent.runtimeVersion;
    panel.facts.append({ u"Runtime"_s, runtime, agent.runtimeType });
    // Only the first document with the profile's id counts, as everywhere else a profile is
    // looked up; a later one with a model must not stand in for it.
    const auto document = std::find_if(documents.cbegin(), documents.cend(),
        [&](const PlatformDocument &candidate) { return candidate.id() == agent.profileID; });
    // No row appears when the profile's document is not in the list or names no model.
    if (document != documents.cend()) {
        if (const QString model = document->modelText(); !model.isEmpty())
            panel.facts.append({ u"Model"_s, model, std::nullopt });
    }
    panel.facts.append({ u"Board"_s,
        AgentsTable::boardName(agent.board, boards).value_or(AgentsTable::noBoard.toString()), std::nullopt });

    panel.place = panelPlace(agent, devices, thisDevice, grants);
    if (lastSaved)
        panel.note = u"Last saved "_s + AgentClock::since(lastSaved->at, now) + panelReasonSuffix(lastSaved->reason);

    using Action = AgentInspector::Action;
    // The start action goes first, under the title that fits the state. These three states are
    // ones AgentRestart::offered() refuses, so a panel never lists both a start and a restart. An
    // archived agent gets Restore, Open, Move, Browse files, End; a running one gets Open, Move,
    // Restart, Browse files, End.
    switch (agent.state.value()) {
    case PlatformAgentState::archived:
        panel.actions.append(Action::starting(u"Restore"_s));
        break;
    case PlatformAgentState::created:
    case PlatformAgentState::failed:
        panel.actions.append(Action::starting(u"Start"_s));
        break;
    default:
        break;
    }
    panel.actions.append({ Action::open, Action::move });
    // The blocking reason is asked for only when the action is listed, so restartBlockedBy is
    // never set without a restart action beside it.
    if (AgentRestart::offered(agent)) {
        panel.actions.append(Action::restart);
        panel.restartBlockedBy = AgentRestart::blockedBy(agent, devices);
    }
    panel.actions.append({ Action::browseFiles, Action::end });
}

} // namespace

const AgentInspector::Banner AgentInspector::safe { u"Nothing is lost if it fails."_s,
    u"Before the last step, it carries on here from where it was saved, and tells you why."_s, std::nullopt };

// The parameter `lines` has already been moved from when progress is worked out, so this->lines
// must be read instead. That works because the struct declares lines before progress, and members
// are initialised in declaration order; swapping the two declarations would read a member not yet
// built.
AgentInspector::Moving::Moving(QString title, std::optional<QString> total, QList<MoveSteps::Line> lines)
    : title(std::move(title))
    , total(std::move(total))
    , lines(std::move(lines))
    , progress(MoveSteps::progress(this->lines))
{ }

// The one place that sets a start title; an Action made from the bare `start` case has an empty
// one. Equality compares the title too, so "Start" and "Restore" are different actions and neither
// equals plain `start`.
AgentInspector::Action AgentInspector::Action::starting(QString title)
{
    Action action(start);
    action.m_startTitle = std::move(title);
    return action;
}

// The move action gets the plain word here, since an Action does not know the agent's placement;
// moveTitle() gives the wording that names the destination.
QString AgentInspector::Action::title() const
{
    switch (m_value) {
    case start:
        return m_startTitle;
    case open:
    case openChat:
        return u"Open"_s;
    case move:
        return u"Move"_s;
    case showOnBoard:
        return u"Show on board"_s;
    case end:
        return u"End"_s;
    case cancelMove:
        return u"Cancel move"_s;
    case browseFiles:
        return u"Browse files"_s;
    case downloadFiles:
        return u"Download .zip"_s;
    case deleteAgent:
        return u"Delete"_s;
    case restart:
        return AgentRestart::title.toString();
    }
    return QString();
}

// Calling off a move is not counted here, although it stops something.
bool AgentInspector::Action::destructive() const
{
    return m_value == end || m_value == deleteAgent;
}

// Names the side the agent is not on now.
QString AgentInspector::Action::moveTitle(const PlatformPlacement &placement)
{
    switch (placement.kind()) {
    case PlatformPlacement::Kind::local:
        return u"Move to cloud"_s;
    case PlatformPlacement::Kind::cloud:
        return u"Move to local"_s;
    case PlatformPlacement::Kind::unknown:
        break;
    }
    return u"Move"_s;
}

// `move` only adds detail: whether the moving panel is shown depends on the agent's own record, so
// a followed move alone does not bring it up.
AgentInspector AgentInspector::content(const PlatformAgent &agent, const QList<PlatformProfileSummary> &profiles,
    const QList<PlatformDocument> &documents, const BoardsSupport &boards, const QList<PlatformDevice> &devices,
    const std::optional<QString> &thisDevice, const QList<FolderGrant> &grants, const std::optional<PlatformMove> &move,
    CreditsMeter::State credits, const std::optional<SavedVersion> &lastSaved, const QDateTime &now,
    const QTimeZone &zone)
{
    AgentInspector panel;
    const PanelCommon common = panelCommon(panel, agent, profiles, devices, thisDevice, credits, now, zone);
    // Tested before the move, so a terminated agent whose record still carries a move gets the
    // ended panel.
    if (agent.state == PlatformAgentState::terminated)
        panelEnded(panel, common, agent, devices, thisDevice, lastSaved, now, zone);
    else if (agent.move || agent.state == PlatformAgentState::moving)
        panelMoving(panel, common, agent, devices, thisDevice, move, now);
    else
        panelLive(panel, common, agent, documents, boards, devices, thisDevice, grants, lastSaved, now);
    return panel;
}

std::optional<QString> AgentInspector::reasonWords(const QString &reason)
{
    // The label for an empty reason serves as the general one. A reason that yields the same label
    // has no words of its own, so callers leave it out rather than repeat a general phrase.
    QString words = FilesWords::version(reason);
    if (words == FilesWords::version(QString()))
        return std::nullopt;
    // Indexing an empty string is not allowed, hence the check. A label "Paused" would become
    // "paused".
    if (!words.isEmpty())
        words[0] = words[0].toLower();
    return words;
}

} // namespace quenby
