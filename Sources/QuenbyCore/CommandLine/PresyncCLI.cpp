/*
 * Turns the words of a presync command into a command value, picks the computer that will hold the
 * copy, and builds the text printed afterwards. `parse` comes first; the "--mac" value it collects
 * is what `device` later weighs against the agent's toggle and the account's computers. Refusals
 * come back as CloudCLIUsageError values inside the results. `said`, `cannotKeep`, `saidOff` and
 * `marks` pass platform text through `presyncShown` before they join it to fixed words, and
 * `marks` does so before it measures widths, so the columns fit what is printed.
 */
#include "PresyncCLI.h"

#include "Agentd/PlatformDevice.h"
#include "Cloud/CloudFailure.h"
#include "Cloud/CloudWords.h"
#include "Placement/PlatformLocation.h"
#include "Placement/PresyncToggle.h"
#include "Platform/PlatformAgent.h"
#include "Support/TextRules.h"

#include <QDateTime>
#include <QStringView>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby::PresyncCLI {
namespace {

// The verb's words, in one place. The command line keeps straight apostrophes.
namespace presyncWords {
constexpr QStringView verb = u"presync";
constexpr QStringView macOption = u"--mac";
constexpr QStringView macOptionWithValue = u"--mac=";
constexpr QStringView on = u"on";
constexpr QStringView off = u"off";

constexpr QStringView needsName = u"--mac needs a computer's name.";
constexpr QStringView unknownOptionBefore = u"Unknown option ";
constexpr QStringView unknownOptionAfter = u" for larkwell presync.";
constexpr QStringView sayWhich
    = u"Say which agent and whether to keep its copy ready: larkwell presync <agent> on, or off.";
constexpr QStringView macIsForOnBefore = u"--mac is for turning it on: larkwell presync ";
constexpr QStringView macIsForOnAfter = u" on --mac <name>.";
constexpr QStringView notOnOrOffBefore = u" isn't on or off: larkwell presync ";
constexpr QStringView notOnOrOffAfter = u" on, or off.";

constexpr QStringView cannotKeepBefore = u"This server can't keep a copy of ";
constexpr QStringView cannotKeepAfter = u" ready.";
constexpr QStringView noComputerBefore = u"No computer called ";
constexpr QStringView noComputerAfter = u" is on this account. Larkwell's This Computer page lists them.";
constexpr QStringView severalBefore = u"Several computers are called ";
constexpr QStringView severalMiddle = u". Name one by its id: ";

constexpr QStringView keepsReady = u" keeps a copy ready.";
constexpr QStringView keepTitleStart = u"Keep ";
constexpr QStringView keepsTitleStart = u"keeps ";
constexpr QStringView noLongerKeeps = u" no longer keeps a copy ready. Its copy is removed after a while.";

constexpr QStringView marksHeading = u"Copies kept ready:";
constexpr QStringView cutMark = u"…";
} // namespace presyncWords

// Longer names are cut to one character less and the mark.
constexpr qsizetype presyncNameWidth = 24;

// Platform text as it may reach the terminal.
QString presyncShown(const QString &text)
{
    return TextRules::replacingControls(text);
}


// Controls are replaced before counting, so the limit applies to the text that is printed. A name
// of 24 characters stays whole; one of 25 becomes its first 23 and the mark, 24 again.
QString presyncMarkName(const QString &name)
{
    const QString shown = presyncShown(name);
    if (TextRules::characterCount(shown) <= presyncNameWidth)
        return shown;
    return TextRules::firstCharacters(shown, presyncNameWidth - 1) + presyncWords::cutMark;
}

} // namespace

QString usage()
{
    const QString form(2, u' ');
    // The "off" form already fills 30 columns (2 of indent and 28 of text) and the "on" form is
    // longer, so descriptions start on lines of their own.
    const QString description(30, u' ');
    return QStringList {
        form + u"larkwell presync <agent> on [--mac <name>]"_s,
        description + u"keep a copy ready at the other place (in the cloud for an"_s,
        description + u"agent on a computer, on a computer for one in the cloud), so moves"_s,
        description + u"take seconds"_s,
        form + u"larkwell presync <agent> off"_s,
        description + u"stop keeping it ready"_s,
    }
        .join(u'\n');
}

// Options are taken out first and the remaining plain words judged afterwards, so "presync --mac
// Studio bob on" and "presync bob on --mac Studio" give the same command. A bad option is
// therefore reported before a missing or surplus word.
std::optional<Parsed> parse(const QStringList &words)
{
    if (words.isEmpty() || words.first() != presyncWords::verb)
        return std::nullopt;

    QStringList plain;
    std::optional<QString> mac;
    for (qsizetype i = 1; i < words.size(); ++i) {
        const QString &word = words.at(i);
        // Either the exact word or the form with "=" matches; "--macro" is neither and ends as an
        // unknown option.
        if (word == presyncWords::macOption || word.startsWith(presyncWords::macOptionWithValue)) {
            QString value;
            if (word != presyncWords::macOption) {
                // The constant includes the "=", so "--mac=Studio" leaves "Studio".
                value = word.sliced(presyncWords::macOptionWithValue.size());
            } else if (i + 1 < words.size() && !words.at(i + 1).startsWith(u"--"_s)) {
                // Advancing `i` consumes the value; otherwise the loop would read it again as a
                // plain word. A next word that starts with "--" is left to be read as an option,
                // while one with a single dash is taken as the name.
                value = words.at(++i);
            } else if (mac) {
                // "--mac" left without a value keeps the one an earlier "--mac" gave.
                value = *mac;
            } else {
                return CloudCLIUsageError(presyncWords::needsName.toString());
            }
            // Reached by "--mac=" with nothing after it and by an empty argument after "--mac".
            if (value.isEmpty())
                return CloudCLIUsageError(presyncWords::needsName.toString());
            // With several "--mac" values the last one wins.
            mac = value;
        } else if (word.startsWith(u'-')) {
            return CloudCLIUsageError(
                presyncWords::unknownOptionBefore + word + presyncWords::unknownOptionAfter + u"\n\n"_s + usage());
        } else {
            plain.append(word);
        }
    }

    // Exactly an agent and a turn: "presync bob" and "presync bob on now" get the same sentence.
    if (plain.size() != 2)
        return CloudCLIUsageError(presyncWords::sayWhich.toString());
    const QString &agent = plain.at(0);
    const QString &turn = plain.at(1);
    if (turn == presyncWords::on)
        return PresyncCLICommand { PresyncCLICommand::On { agent, mac } };
    // "off" with a computer is refused below instead of dropping the "--mac" value silently. The
    // comparison is case-sensitive, so "OFF" falls through to the last error.
    if (turn == presyncWords::off && !mac)
        return PresyncCLICommand { PresyncCLICommand::Off { agent } };
    if (turn == presyncWords::off)
        return CloudCLIUsageError(presyncWords::macIsForOnBefore + agent + presyncWords::macIsForOnAfter);
    return CloudCLIUsageError(turn + presyncWords::notOnOrOffBefore + agent + presyncWords::notOnOrOffAfter);
}

// The checks run from the broadest refusal to the narrowest: no toggle at all, a toggle that is
// disabled, the toggle's own proposal when no computer was named, then the named computer by id
// and last by name.
std::variant<QString, CloudCLIUsageError> device(const PlatformAgent &agent, const std::optional<PresyncToggle> &toggle,
    const std::optional<QString> &mac, const QList<PlatformDevice> &devices)
{
    if (!toggle)
        return CloudCLIUsageError(cannotKeep(agent.name));
    // Without "--mac" every code refuses. With it only the two codes below still do:
    // "this_mac_not_set_up", for example, ends the call when no computer was named but goes on to
    // the lookup when one was.
    if (const std::optional<QString> &code = toggle->disabledBy) {
        // A computer named on the command line answers every other refusal: those are about
        // the computer the toggle proposed.
        if (!mac || *code == u"move_folder_pending" || *code == u"move_credential_local_only")
            return CloudCLIUsageError(CloudWords::sentenceOrCode(*code));
    }
    if (!mac) {
        if (toggle->device)
            return *toggle->device;
        return CloudCLIUsageError(CloudWords::sentenceOrCode(u"this_mac_not_set_up"_s));
    }

    // Ids are compared exactly and before names, so an id copied from the "Several computers"
    // message picks its computer even if another one bears that text as its name.
    const auto exact
        = std::find_if(devices.begin(), devices.end(), [&](const PlatformDevice &d) { return d.id == *mac; });
    if (exact != devices.end())
        return exact->id;
    // Names need not be unique and are compared without regard to case: "studio" matches both
    // "Studio" and "STUDIO". The ids are collected, since they are what the person needs to choose
    // between them.
    QStringList named;
    for (const PlatformDevice &d : devices) {
        if (d.name.compare(*mac, Qt::CaseInsensitive) == 0)
            named.append(d.id);
    }
    if (named.size() == 1)
        return named.first();
    if (named.isEmpty())
        return CloudCLIUsageError(presyncWords::noComputerBefore + *mac + presyncWords::noComputerAfter);
    return CloudCLIUsageError(
        presyncWords::severalBefore + *mac + presyncWords::severalMiddle + presyncShown(named.join(u", "_s)) + u'.');
}

// Makes a sentence of the toggle's title: for "bob" and the title "Keep a copy on Studio" the
// first line is "bob keeps a copy on Studio."
QString said(const PlatformAgent &agent, const std::optional<PresyncToggle> &toggle)
{
    const QString name = presyncShown(agent.name);
    if (!toggle)
        return name + presyncWords::keepsReady;
    QString title = toggle->title;
    // The match includes the capital and the trailing space; a title that starts otherwise is
    // printed as it is after the name.
    if (title.startsWith(presyncWords::keepTitleStart))
        title = presyncWords::keepsTitleStart + title.sliced(presyncWords::keepTitleStart.size());
    QStringList lines { name + u' ' + presyncShown(title) + u'.' };
    if (toggle->state)
        lines.append(presyncShown(*toggle->state));
    if (toggle->share)
        lines.append(presyncShown(*toggle->share));
    return lines.join(u'\n');
}

// `device` uses the same sentence as its refusal when there is no toggle.
QString cannotKeep(const QString &name)
{
    return presyncWords::cannotKeepBefore + presyncShown(name) + presyncWords::cannotKeepAfter;
}

QString saidOff(const QString &name)
{
    return presyncShown(name) + presyncWords::noLongerKeeps;
}

// Works in two passes, because the padding of the first line depends on the longest name, which is
// known only after the last agent.
std::optional<QString> marks(
    const QList<PlatformAgent> &agents, const QList<PlatformDevice> &devices, const QDateTime &now)
{
    // The width is kept in characters, not as the string's size: QString counts UTF-16 units, so
    // an emoji would count as two or more and shift its line.
    struct Mark
    {
        QString name;
        qsizetype width = 0;
        QString state;
    };
    QList<Mark> kept;
    qsizetype widest = 0;
    for (const PlatformAgent &agent : agents) {
        // A terminated agent is left out even if it still carries presync data.
        if (agent.state == PlatformAgentState::terminated || !agent.presync)
            continue;
        Mark mark;
        mark.name = presyncMarkName(agent.name);
        mark.width = TextRules::characterCount(mark.name);
        mark.state
            = presyncShown(PlatformLocation::presyncState(*agent.presync, agent.placement.isLocal(), devices, now));
        widest = std::max(widest, mark.width);
        kept.append(mark);
    }
    // Returning none here keeps the heading from being printed with nothing under it.
    if (kept.isEmpty())
        return std::nullopt;

    QStringList lines { presyncWords::marksHeading.toString() };
    // `widest` is the maximum of these widths, so the padding is never negative. With a widest
    // name of 5, "bob" gets 2 spaces and then the fixed gap of 2.
    for (const Mark &mark : kept)
        lines.append(u"  "_s + mark.name + QString(widest - mark.width, u' ') + u"  "_s + mark.state);
    return lines.join(u'\n');
}

} // namespace quenby::PresyncCLI
