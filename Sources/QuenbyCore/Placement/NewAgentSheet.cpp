/*
 * Turns the places from NewAgentLocation, with the account's devices, agents and boards, into the
 * cards and texts of the new-agent sheet. cards() sets the order and hands each option to the
 * builder for its sort of place, which asks a helper for the line under the title. listed()
 * decides between the fuller wording for a lone computer and the shorter one used beside other
 * computers. Every result is worked out afresh from the arguments, including the current time, so
 * the caller must ask again when any of them changes.
 */
#include "NewAgentSheet.h"

#include "Agentd/PlatformDevice.h"
#include "Board/BoardsSupport.h"
#include "Platform/CreditsMeter.h"
#include "Platform/PlatformAgent.h"
#include "Presentation/AgentClock.h"
#include "Support/TextRules.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby::NewAgentSheet {
namespace {

// The words of the new-agent sheet, in one place (the fixed texts are in the header).
namespace newAgentSheetWords {
constexpr QStringView thisComputer = u"This Computer";
constexpr QStringView online = u"Online";
constexpr QStringView offline = u"Offline";

constexpr QStringView settingUpThisComputer = u"Setting up this computer";
constexpr QStringView separator = u" · ";
// The "only" texts here and for the cloud explain a place in full and are used when no other
// computer is listed; the "among others" texts are their short forms.
constexpr QStringView thisComputerOnly = u"Works in a folder on this computer. Sleeps when the computer does.";
constexpr QStringView thisComputerAmongOthers = u"This Computer · in a folder here";

// Texts that begin or end with a space or a separator are joined to their neighbours as they
// stand, so those characters are part of the wording.
constexpr QStringView offlineSeen = u"Offline · last seen ";
constexpr QStringView ready = u"Ready";
constexpr QStringView readyRunning = u"Ready · ";
constexpr QStringView agent = u"agent";
constexpr QStringView agents = u"agents";
constexpr QStringView runningThere = u" running there";

constexpr QStringView cloud = u"Cloud";
constexpr QStringView cloudOnly = u"Keeps going when your computer sleeps. Uses cloud credits.";
constexpr QStringView cloudAmongOthers = u"Keeps going when your computers sleep · uses cloud credits";

// This start has no full stop of its own; whichever of the next two texts is appended supplies it.
constexpr QStringView cloudFilesStart = u"A cloud agent starts with an empty folder of its own";
constexpr QStringView cloudFilesRepository = u", or with the repository you choose below.";
constexpr QStringView cloudFilesEnd = u".";
constexpr QStringView readOnlyHint = u"It can read this folder but can’t change anything in it.";

constexpr QStringView folderOptional = u"Folder · optional";
constexpr QStringView folderOn = u"Folder on ";
constexpr QStringView thatComputer = u"that computer";
constexpr QStringView optional = u" · optional";

constexpr QStringView localFooter = u"Local agents don’t use credits.";
constexpr QStringView otherComputerFooter = u"Choosing a folder on another computer lists that computer’s folders.";

constexpr QStringView starting = u"Starting…";
constexpr QStringView startAgent = u"Start agent";
} // namespace newAgentSheetWords

// The reason NewAgentLocation gives for a computer that is not connected.
constexpr QStringView newAgentSheetOfflineReason = u"offline";

// An empty id names no computer, so it never makes a place this computer.
bool sheetIsThisDevice(const NewAgentLocation::Choice &choice, const std::optional<QString> &thisDevice)
{
    const std::optional<QString> device = choice.device();
    return device && thisDevice && !thisDevice->isEmpty() && *device == *thisDevice;
}

// Returns a pointer into `devices`, not a copy, so it may be used only while that list lives
// unchanged. It is null for an absent id and for one that is not listed.
const PlatformDevice *sheetDeviceWithID(const QList<PlatformDevice> &devices, const std::optional<QString> &id)
{
    if (!id)
        return nullptr;
    const auto found = std::ranges::find(devices, *id, &PlatformDevice::id);
    return found == devices.cend() ? nullptr : &*found;
}

// Goes by the option's flag, not by a device id. When this computer has no place of its own and is
// offered under its name like the rest, it therefore counts as another computer here.
bool isOtherComputer(const NewAgentLocation::Option &option)
{
    return option.choice.kind() == NewAgentLocation::Choice::Kind::mac && !option.isThisMac;
}

// A fraction for a progress bar: anything outside 0...1 is pulled in, and a value that is
// not a number shows no progress rather than an undefined bar.
std::optional<double> sheetFraction(const std::optional<double> &value)
{
    // The test for NaN must come first, because clamping compares and every ordered comparison
    // with NaN is false, so it would pass through. For numbers, 1.2 becomes 1.0 and -0.5 becomes
    // 0.0.
    if (!value || std::isnan(*value))
        return std::nullopt;
    return std::clamp(*value, 0.0, 1.0);
}

QString withCapitalFirst(const QString &text)
{
    // The rest is cut at the length of the first character as stored, not at 1, so a character
    // that takes more than one UTF-16 unit is neither split nor repeated. "setting up" becomes
    // "Setting up".
    const QString first = TextRules::firstCharacters(text, 1);
    return first.toUpper() + text.mid(first.size());
}

QString thisComputerDetail(const NewAgentLocation::Option &option, bool onlyHere)
{
    namespace words = newAgentSheetWords;
    // Must be tested before `unavailable`: a computer being prepared is not ready, so its option
    // carries a reason as well, and that reason would hide the progress. A current step of "40%"
    // gives "Setting up this computer · 40%".
    if (option.settingUp) {
        const std::optional<QString> &doing = option.settingUp->doing;
        if (doing && !doing->isEmpty())
            return words::settingUpThisComputer + words::separator + *doing;
        return words::settingUpThisComputer.toString();
    }
    if (option.unavailable)
        return *option.unavailable;
    return (onlyHere ? words::thisComputerOnly : words::thisComputerAmongOthers).toString();
}

Card thisComputerCard(const NewAgentLocation::Option &option, const std::optional<QString> &name, bool onlyHere)
{
    // A name of nothing but white space counts as no name. Trimming serves just this test; a
    // usable name is shown as it was given.
    const bool named = name && !TextRules::trimmedWhiteSpace(*name).isEmpty();
    return Card {
        .choice = option.choice,
        .title = named ? *name : newAgentSheetWords::thisComputer.toString(),
        .isCloud = false,
        .detail = thisComputerDetail(option, onlyHere),
        .badge = onlyHere ? std::nullopt : std::optional(Card::Badge::thisMac),
        .disabled = option.unavailable.has_value(),
        .setUp = option.offersSetUp,
        .settingUp = option.settingUp.has_value(),
        .progress = option.settingUp ? sheetFraction(option.settingUp->progress) : std::nullopt,
    };
}

// Every agent on that computer that has not ended counts, asleep or busy alike.
qsizetype runningOn(const QString &id, const QList<PlatformAgent> &agents)
{
    return std::ranges::count_if(agents, [&](const PlatformAgent &agent) {
        return agent.state != PlatformAgentState::terminated && agent.placement.isLocal()
            && agent.placement.device() == id;
    });
}

QString otherComputerDetail(const NewAgentLocation::Option &option, const PlatformDevice *device,
    const QList<PlatformAgent> &agents, const QDateTime &now)
{
    namespace words = newAgentSheetWords;
    // Compares with the exact reason text from NewAgentLocation. If the wording there changed
    // alone, an offline computer would fall to the next branch and lose its "last seen" time.
    if (option.unavailable == newAgentSheetOfflineReason) {
        if (device && device->lastSeen)
            return words::offlineSeen + AgentClock::since(*device->lastSeen, now);
        return words::offline.toString();
    }
    if (option.unavailable)
        return withCapitalFirst(*option.unavailable);
    // Reached only for a computer that can be chosen. No agents gives "Ready", one gives "Ready ·
    // 1 agent running there" and two give "Ready · 2 agents running there".
    const qsizetype running = runningOn(option.choice.device().value_or(QString()), agents);
    if (running == 0)
        return words::ready.toString();
    return words::readyRunning + QString::number(running) + u' ' + (running == 1 ? words::agent : words::agents)
        + words::runningThere;
}

Card otherComputerCard(const NewAgentLocation::Option &option, const QList<PlatformDevice> &devices,
    const QList<PlatformAgent> &agents, const QDateTime &now)
{
    const PlatformDevice *device = sheetDeviceWithID(devices, option.choice.device());
    return Card {
        .choice = option.choice,
        .title = option.title,
        .isCloud = false,
        .detail = otherComputerDetail(option, device, agents, now),
        .badge = device && !device->online ? Card::Badge::offline : Card::Badge::online,
        .disabled = option.unavailable.has_value(),
    };
}

Card cloudCard(const NewAgentLocation::Option &option, bool onlyHere)
{
    namespace words = newAgentSheetWords;
    // The cloud has no connection state to show, so its badge stays absent.
    return Card {
        .choice = option.choice,
        .title = words::cloud.toString(),
        .isCloud = true,
        .detail = (onlyHere ? words::cloudOnly : words::cloudAmongOthers).toString(),
        .disabled = option.unavailable.has_value(),
    };
}

} // namespace

std::optional<QString> Mode::boardID() const
{
    // The kind decides rather than the text, so a mode opened from a board answers with its id
    // even if that id is empty.
    if (m_kind != Kind::board)
        return std::nullopt;
    return m_id;
}

std::optional<QString> Mode::boardName() const
{
    if (m_kind != Kind::board)
        return std::nullopt;
    return m_name;
}

QList<Card> cards(const QList<NewAgentLocation::Option> &options, const std::optional<QString> &thisMacName,
    const QList<PlatformDevice> &devices, const QList<PlatformAgent> &agents, const QDateTime &now)
{
    // Worked out once for the whole list, so that this computer's card and the cloud's card use
    // the same form of wording.
    const bool onlyHere = !listed(options);
    QList<Card> shown;

    const auto thisComputer = std::ranges::find_if(options, &NewAgentLocation::Option::isThisMac);
    if (thisComputer != options.cend())
        shown.append(thisComputerCard(*thisComputer, thisMacName, onlyHere));

    // Two passes over the same list, the available computers first, keep the options' order within
    // each group. With A offline, B ready and C offline the cards come out as B, A, C.
    for (const bool unavailable : { false, true }) {
        for (const NewAgentLocation::Option &option : options) {
            if (isOtherComputer(option) && option.unavailable.has_value() == unavailable)
                shown.append(otherComputerCard(option, devices, agents, now));
        }
    }

    // The options list the cloud ahead of the other computers, so it is looked up separately and
    // appended last. Without a cloud option there is no cloud card.
    const auto cloud = std::ranges::find_if(
        options, [](const NewAgentLocation::Option &option) { return option.choice.isCloud(); });
    if (cloud != options.cend())
        shown.append(cloudCard(*cloud, onlyHere));
    return shown;
}

QString badgeWords(Card::Badge badge)
{
    namespace words = newAgentSheetWords;
    // There is no default case, which lets a compiler warn when a new badge is not handled. The
    // return after the switch serves only a value outside the enumeration.
    switch (badge) {
    case Card::Badge::thisMac:
        return words::thisComputer.toString();
    case Card::Badge::online:
        return words::online.toString();
    case Card::Badge::offline:
        return words::offline.toString();
    }
    return words::online.toString();
}

bool listed(const QList<NewAgentLocation::Option> &options)
{
    return std::ranges::any_of(options, isOtherComputer);
}

QString cloudFiles(bool repository)
{
    namespace words = newAgentSheetWords;
    // Appended, not built as one sum of views: the optimiser then takes the view the condition
    // picks for a bare empty string and warns of a copy out of its bounds.
    QString text = words::cloudFilesStart.toString();
    text.append(repository ? words::cloudFilesRepository : words::cloudFilesEnd);
    return text;
}

QString folderHint(bool readOnly)
{
    // The qualifier is needed: inside this namespace the bare name `folderHint` means this
    // function, not the text.
    return (readOnly ? newAgentSheetWords::readOnlyHint : Fixed::folderHint).toString();
}

std::optional<QString> folderLabel(const NewAgentLocation::Choice &choice, const std::optional<QString> &thisDevice,
    const QList<PlatformDevice> &devices)
{
    namespace words = newAgentSheetWords;
    if (choice.isCloud())
        return std::nullopt;
    // Tested before the lookup because this label names no computer, so this computer need not be
    // in `devices`.
    if (sheetIsThisDevice(choice, thisDevice))
        return words::folderOptional.toString();
    const PlatformDevice *device = sheetDeviceWithID(devices, choice.device());
    // A listed computer named Studio gives "Folder on Studio · optional"; one that is not listed
    // gives "Folder on that computer · optional".
    return words::folderOn + (device ? device->name : words::thatComputer.toString()) + words::optional;
}

std::optional<QString> footer(const Mode &, const NewAgentLocation::Choice &choice,
    const std::optional<QString> &thisDevice, const CreditsMeter &credits)
{
    namespace words = newAgentSheetWords;
    if (choice.isCloud())
        return credits.sheetLine;
    // Uses the same test as folderLabel(), so the label and this line agree on which computer is
    // this one.
    if (sheetIsThisDevice(choice, thisDevice))
        return words::localFooter.toString();
    return words::otherComputerFooter.toString();
}

QString button(const Mode &, bool working)
{
    return (working ? newAgentSheetWords::starting : newAgentSheetWords::startAgent).toString();
}

std::optional<QList<BoardChoice>> boardChoices(const BoardsSupport &boards)
{
    // An absent list and a short one mean different things: absent says the boards are not known,
    // while known boards with none among them still give the single entry "Not on a board".
    if (boards.value() != BoardsSupport::Case::present)
        return std::nullopt;
    QList<BoardChoice> choices { BoardChoice { std::nullopt, Fixed::noBoard.toString() } };
    for (const PlatformBoard &board : boards.boards())
        choices.append(BoardChoice { board.id, board.name });
    return choices;
}

std::optional<QString> board(const std::optional<QString> &picked, const Mode &mode, const BoardsSupport &boards)
{
    if (boards.value() != BoardsSupport::Case::present)
        return std::nullopt;
    // Opened from a board, `picked` is ignored entirely. If the mode's own board is not among the
    // known ones, the result is no board rather than a return to `picked`.
    const std::optional<QString> candidate = mode.kind() == Mode::Kind::board ? mode.boardID() : picked;
    // Checks the id against the current boards, so a board that has disappeared since it was
    // picked gives no board instead of an id that matches nothing.
    if (!candidate || !std::ranges::any_of(boards.boards(), [&](const PlatformBoard &b) { return b.id == *candidate; }))
        return std::nullopt;
    return candidate;
}

} // namespace quenby::NewAgentSheet
