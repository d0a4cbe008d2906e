/*
 * Builds the command line's words about pods from their session records, and interprets what
 * commands take in: id prefixes, folder paths and branch listings. For the table, records are
 * filtered by listed, their ids shortened against each other, and the rows aligned by CLIColumns;
 * describe aligns the facts of a single record itself. Both get their state words from state,
 * which hands running and parked pods to separate helpers. The caller passes in the current time,
 * so one output measures all its ages and deadlines from the same instant. Nothing is remembered
 * between calls.
 */
#include "CloudCLI.h"

#include "Cloud/CloudFailure.h"
#include "CommandLine/CLIColumns.h"
#include "Pods/CloudInstance.h"
#include "Pods/CloudInstances.h"
#include "Pods/CloudReconnect.h"
#include "Pods/CloudSessionRecord.h"
#include "Pods/CloudTimestamp.h"
#include "Pods/CloudType.h"
#include "Support/StandardPath.h"
#include "Support/TextRules.h"

#include <QSet>
#include <QStringList>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby::CloudCLI {

namespace {

constexpr QStringView kCloudCLIJoin = u" \u00b7 ";

// The result is signed: negative when `to` is the earlier one. Callers clamp it or compare it as
// they need.
double secondsBetween(const QDateTime &from, const QDateTime &to)
{
    return double(from.msecsTo(to)) / 1000.0;
}

QString runningState(const CloudSessionRecord &session, const QDateTime &now)
{
    // A runtime that stopped in a pod not launched as a shell leaves the person at its shell.
    if (session.agentRunning == false && !session.isShell())
        return u"running"_s + kCloudCLIJoin + u"shell"_s;
    // The clamp covers an idleSince later than `now`, as two clocks that disagree can give: it
    // reads as no idle time, not a negative one.
    if (const auto idle = CloudTimestamp::parse(session.idleSince))
        return u"running"_s + kCloudCLIJoin + u"idle "_s
            + CloudInstances::describeElapsed(std::max(0.0, secondsBetween(*idle, now)));
    return u"running"_s;
}

QString parkedState(const CloudSessionRecord &session, const QDateTime &now)
{
    const auto lifecycle = session.lifecycle;
    if (lifecycle == CloudLifecycle::suspended) {
        QString text = u"stopped"_s;
        // The cause and the archive time are added independently, so a stopped pod may show
        // either, both or just "stopped".
        if (const auto cause = CloudReconnect::cause(session.suspendReason))
            text += kCloudCLIJoin + *cause;
        if (const auto archives = CloudTimestamp::parse(session.archivesAt))
            text += kCloudCLIJoin + u"archives "_s + until(*archives, now);
        return text;
    }
    if (lifecycle == CloudLifecycle::archived) {
        QString text = u"archived"_s;
        if (const auto expires = CloudTimestamp::parse(session.expiresAt))
            text += kCloudCLIJoin + u"deleted "_s + until(*expires, now);
        return text;
    }
    // An unknown lifecycle must be caught before the last line, which would otherwise claim that
    // the pod has ended.
    if (lifecycle == CloudLifecycle::unknown)
        return u"not running"_s;
    return u"ended"_s;
}

namespace podWords {
constexpr QStringView nothing = u"Nothing in the cloud. Start a pod with `larkwell cloud`.";
constexpr QStringView otherComputer = u"* started on another computer: stop or delete it from there.";
constexpr QStringView owner = u"another computer: stop or delete it from there";
constexpr QStringView shell = u"shell";
constexpr QStringView none = u"\u2014";
constexpr QStringView rootType = u"root (Default setup)";
constexpr QStringView archivedDisk = u"none; a snapshot is kept, and `larkwell start` restores it";
constexpr QStringView stoppedDisk = u" GiB, kept while stopped";
// Closes the bracket that describe opens before the relative time, as in "(in 3d), with everything
// on it".
constexpr QStringView deletedAfter = u"), with everything on it";
constexpr QStringView archivesAfter = u"), when the disk is replaced by a snapshot";
constexpr QStringView estimateAfter = u", an estimate, not your invoice";
} // namespace podWords

// The 32 lower-case hexadecimal digits of an id, without dashes.
QString podHex(const QUuid &id)
{
    // The RFC 4122 byte order gives the digits in the same order as the hyphenated form, so a
    // prefix copied from either one matches.
    return QString::fromLatin1(id.toRfc4122().toHex());
}

QString podDate(const QDateTime &date, const QTimeZone &zone)
{
    return date.toTimeZone(zone).toString(u"yyyy-MM-dd HH:mm"_s);
}

QString sizeWords(CloudMachine machine)
{
    // A weight of 2 reads "2 machine-hours an hour"; a weight of 1 takes the singular.
    const int weight = machine.weight();
    return machine.raw() + kCloudCLIJoin + QString::number(machine.cpu()) + u" CPU"_s + kCloudCLIJoin
        + QString::number(machine.memoryRequestMiB() / 1024) + u" GiB memory"_s + kCloudCLIJoin
        + QString::number(machine.diskGiB()) + u" GiB disk"_s + kCloudCLIJoin + QString::number(weight)
        + u" machine-hour"_s + (weight == 1 ? QString() : u"s"_s) + u" an hour"_s;
}

bool folderLabelKeeps(const QString &character)
{
    // A character that takes more than one UTF-16 unit, such as an emoji, is refused as a whole,
    // so folderLabel puts one dash in its place and never splits it.
    if (character.size() != 1)
        return false;
    const char16_t c = character.front().unicode();
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'.' || c == u'_'
        || c == u'-';
}

QString withoutTrailing(QString text)
{
    while (text.endsWith(u'.') || text.endsWith(u'-'))
        text.chop(1);
    return text;
}

} // namespace

QString state(const CloudSessionRecord &session, const QDateTime &now)
{
    switch (session.phase.value()) {
    case CloudPhase::preparing:
    case CloudPhase::ready:
    case CloudPhase::starting:
        return u"starting"_s;
    case CloudPhase::cloud:
        return runningState(session, now);
    case CloudPhase::stopping:
    case CloudPhase::returning:
        return u"stopping"_s;
    // A failed pod is described by its lifecycle, just like a local one. Its error, when the
    // record has one, appears in describe as the "problem" fact.
    case CloudPhase::local:
    case CloudPhase::failed:
        return parkedState(session, now);
    case CloudPhase::unknown:
        break;
    }
    return u"unknown"_s;
}

QString cost(const CloudSessionRecord &session, const QDateTime &now)
{
    // Machine-hours win whenever they can be worked out. The lines below then name what is still
    // kept for a pod without them, and the dash stands for neither.
    if (const auto hours = CloudInstance(session).machineHours(now))
        return CloudInstances::describeMachineHours(*hours);
    if (session.lifecycle == CloudLifecycle::archived)
        return u"snapshot"_s;
    // A stopped pod keeps the disk of the largest size it has had.
    if (session.lifecycle == CloudLifecycle::suspended)
        return QString::number(session.maxMachine.diskGiB()) + u" GiB disk"_s;
    return u"\u2014"_s;
}

QString until(const QDateTime &date, const QDateTime &now)
{
    // Units are cut, not rounded: 90 seconds is "in 1m", 119 minutes "in 1h" and 47 hours "in 1d".
    // A date already past gives a negative number and so also reads "soon".
    const double seconds = secondsBetween(now, date);
    if (seconds <= 60)
        return u"soon"_s;
    const auto minutes = static_cast<long long>(seconds / 60);
    if (minutes < 60)
        return u"in "_s + QString::number(minutes) + u'm';
    if (minutes < 1440)
        return u"in "_s + QString::number(minutes / 60) + u'h';
    return u"in "_s + QString::number(minutes / 1440) + u'd';
}

// CloudInstances::live decides which pods are shown and in what order; the index built here leads
// from its instances back to the full records.
QList<CloudSessionRecord> listed(const QList<CloudSessionRecord> &records, const QDateTime &now)
{
    QHash<QUuid, qsizetype> first;
    // QHash::insert replaces an existing entry, so the stored index is written back when the id is
    // already there. An id at positions 0 and 3 keeps 0: the first record wins.
    for (qsizetype index = 0; index < records.size(); ++index)
        first.insert(records.at(index).id, first.value(records.at(index).id, index));
    QList<CloudSessionRecord> shown;
    for (const CloudInstance &instance : CloudInstances::live(records, now)) {
        if (const auto found = first.constFind(instance.id); found != first.cend())
            shown.append(records.at(*found));
    }
    return shown;
}

QString table(const QList<CloudSessionRecord> &records, const QUuid &device, const QDateTime &now)
{
    const QList<CloudSessionRecord> pods = listed(records, now);
    if (pods.isEmpty())
        return podWords::nothing.toString();

    QList<QUuid> ids;
    for (const CloudSessionRecord &pod : pods)
        ids.append(pod.id);
    // The qualified name is needed because the variable hides the function inside its own
    // initializer. The ids are unique only among the pods shown here.
    const QHash<QUuid, QString> shortIDs = CloudCLI::shortIDs(ids);

    QList<QStringList> rows { { u"ID"_s, u"NAME"_s, u"AGENT"_s, u"SIZE"_s, u"STATE"_s, u"AGE"_s, u"COST"_s } };
    // These two gather over all rows whether a footnote is needed, so the star is explained only
    // when some row carries it and the estimate only when a pod is running.
    bool fromElsewhere = false;
    bool inTheCloud = false;
    for (const CloudSessionRecord &pod : pods) {
        const CloudInstance instance(pod);
        const bool elsewhere = !instance.ownedBy(device);
        fromElsewhere = fromElsewhere || elsewhere;
        inTheCloud = inTheCloud || instance.isRunning();
        const auto elapsed = instance.elapsed(now);
        const QString age = elapsed ? CloudInstances::describeElapsed(*elapsed) : podWords::none.toString();
        // The cells must stay in the order of the header row above, since columns are matched by
        // position alone.
        rows.append({ shortIDs.value(pod.id), pod.project + (elsewhere ? u" *"_s : QString()), agent(pod),
            pod.machine.raw(), state(pod, now), age, cost(pod, now) });
    }

    QStringList lines = CLIColumns::laidOut(rows);
    if (fromElsewhere)
        lines.append(podWords::otherComputer.toString());
    if (inTheCloud)
        lines.append(CloudInstances::estimate.toString());
    return lines.join(u'\n');
}

QString describe(const CloudSessionRecord &record, const QUuid &device, const QDateTime &now, const QTimeZone &zone)
{
    // Facts are collected before any line is made, because the label width depends on which of
    // them the record has.
    QList<std::pair<QString, QString>> facts;
    facts.append({ u"id"_s, record.id.toString(QUuid::WithoutBraces).toLower() });
    facts.append({ u"name"_s, record.project });
    if (record.definition)
        facts.append({ u"type"_s, *record.definition == u"root" ? podWords::rootType.toString() : *record.definition });
    facts.append(
        { u"agent"_s, record.isShell() ? podWords::shell.toString() : record.agentID + u' ' + record.agentVersion });
    facts.append({ u"size"_s, sizeWords(record.machine) });
    facts.append({ u"state"_s, state(record, now) });
    if (const auto &build = record.build) {
        // A status "failed" with the step "setup" and the failure "timeout" reads "failed, at
        // setup: timeout".
        QString words = build->status;
        if (build->failedStep)
            words += u", at "_s + *build->failedStep;
        if (build->failure)
            words += u": "_s + *build->failure;
        facts.append({ u"build"_s, words });
    }
    // The range-for keeps the list returned by value_or alive for the whole loop, and a record
    // without the list runs it zero times.
    for (const QString &warning : record.keyWarnings.value_or(QStringList()))
        facts.append({ u"warning"_s, warning });
    for (const CloudLoginOffer &login : record.logins.value_or(QList<CloudLoginOffer>()))
        facts.append({ u"login"_s, login.path + u" can be saved as "_s + login.key + u" in Accounts & keys"_s });

    const CloudInstance instance(record);
    const auto elapsed = instance.elapsed(now);
    const auto hours = instance.machineHours(now);
    // Running time and spending appear together or not at all.
    if (elapsed && hours) {
        facts.append({ u"running"_s, CloudInstances::describeElapsed(*elapsed) });
        facts.append({ u"spent"_s, CloudInstances::describeMachineHours(*hours) + podWords::estimateAfter });
    }
    if (record.ports && !record.ports->isEmpty()) {
        QStringList ports;
        for (const CloudListeningPort &port : *record.ports)
            ports.append(QString::number(port.port));
        // Sorted as text, as the platform's own listing sorts them: 3000 before 443.
        std::sort(ports.begin(), ports.end());
        facts.append({ u"ports"_s, ports.join(u", "_s) });
    }
    if (record.lifecycle == CloudLifecycle::archived) {
        facts.append({ u"disk"_s, podWords::archivedDisk.toString() });
        if (const auto expires = CloudTimestamp::parse(record.expiresAt))
            facts.append(
                { u"deleted"_s, podDate(*expires, zone) + u" ("_s + until(*expires, now) + podWords::deletedAfter });
    } else if (record.lifecycle == CloudLifecycle::suspended) {
        facts.append({ u"disk"_s, QString::number(record.maxMachine.diskGiB()) + podWords::stoppedDisk });
        if (const auto archives = CloudTimestamp::parse(record.archivesAt))
            facts.append({ u"archives"_s,
                podDate(*archives, zone) + u" ("_s + until(*archives, now) + podWords::archivesAfter });
    }
    if (!instance.ownedBy(device))
        facts.append({ u"owner"_s, podWords::owner.toString() });
    if (record.error)
        facts.append({ u"problem"_s, CloudFailure(*record.error, std::nullopt).sentence() });

    // The labels are plain ASCII, so their size is their width. With "archives" (8) as the
    // longest, "id" gets 6 spaces of padding and then the gap of 2.
    qsizetype longest = 0;
    for (const auto &fact : std::as_const(facts))
        longest = std::max(longest, fact.first.size());
    QStringList lines;
    for (const auto &[label, value] : std::as_const(facts))
        lines.append(label.leftJustified(longest) + u"  "_s + value);
    return lines.join(u'\n');
}

QString agent(const CloudSessionRecord &record)
{
    return record.isShell() ? podWords::shell.toString() : record.agentID;
}

// Compares leading hexadecimal digits, so a full id or the start of one works with or without
// dashes and in either case: "3F2A-9" is looked up as 3f2a9. A pod's name is not looked at.
Match match(const QString &reference, const QList<CloudSessionRecord> &records)
{
    const QString digits = reference.toLower().remove(u'-');
    const bool hexadecimal = std::all_of(
        digits.cbegin(), digits.cend(), [](QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'); });
    // The empty test has to be there: all_of is true for no digits, and every id starts with an
    // empty prefix, so a lone "-" would match every pod.
    if (digits.isEmpty() || !hexadecimal)
        return Match { Match::Missing {} };
    QList<CloudSessionRecord> found;
    for (const CloudSessionRecord &record : records) {
        if (podHex(record.id).startsWith(digits))
            found.append(record);
    }
    if (found.size() == 1)
        return Match { Match::Found { found.first() } };
    // All the matches are gathered because the ambiguous result hands them to the caller. Records
    // are counted, not distinct ids, so the list is expected to hold each pod once.
    if (found.size() > 1)
        return Match { Match::Ambiguous { found } };
    return Match { Match::Missing {} };
}

// Gives each id its shortest prefix of at least 4 digits that no other id in the list shares. Ids
// starting 3f2a1 and 3f2ab both get 5 digits, while one starting 91c0 with no rival keeps 4.
QHash<QUuid, QString> shortIDs(const QList<QUuid> &ids)
{
    QStringList distinct;
    for (const QUuid &id : ids) {
        if (const QString hex = podHex(id); !distinct.contains(hex))
            distinct.append(hex);
    }
    QHash<QUuid, QString> shortened;
    for (const QUuid &id : ids) {
        const QString hex = podHex(id);
        qsizetype length = 4;
        const auto shared = [&](qsizetype digits) {
            // Skipping equal digits keeps an id from clashing with itself, which would stretch
            // every prefix to full length.
            return std::any_of(distinct.cbegin(), distinct.cend(),
                [&](const QString &other) { return other != hex && other.startsWith(QStringView(hex).first(digits)); });
        };
        // The bound keeps first() within the 32 digits; two different ids have parted by then at
        // the latest.
        while (length < hex.size() && shared(length))
            ++length;
        shortened.insert(id, hex.first(length));
    }
    return shortened;
}

QString podName(const QUuid &id, const QList<QUuid> &existing)
{
    // The id is measured along with the others and left out of the copy loop, so it makes no
    // difference whether `existing` already holds it. Only this id's name is lengthened; names
    // given earlier stay as they are.
    QList<QUuid> ids { id };
    for (const QUuid &other : existing) {
        if (other != id)
            ids.append(other);
    }
    const QString shortID = shortIDs(ids).value(id);
    if (!shortID.isEmpty())
        return u"pod-"_s + shortID;
    return u"pod-"_s + id.toString(QUuid::WithoutBraces).toLower().first(4);
}

std::optional<QString> folderLabel(const QString &directory, const QString &home)
{
    // The folder and the home go through the same function, so they are compared in one form.
    const QString folder = StandardPath::standardized(directory);
    if (folder == StandardPath::standardized(home) || folder == u"/")
        return std::nullopt;
    // A last path part of ".my app!" becomes ".my-app-" here, then "my-app-" once the leading
    // marks are gone, and finally "my-app". A part made of nothing but dots and dashes ends up
    // empty and gives no label.
    QString label;
    for (const QString &character : TextRules::characters(folder.section(u'/', -1)))
        label += folderLabelKeeps(character) ? character : u"-"_s;
    while (label.startsWith(u'.') || label.startsWith(u'-'))
        label.remove(0, 1);
    // Every character left is one ASCII letter, digit or mark, so 60 of them are 60 units.
    label = withoutTrailing(withoutTrailing(label).left(60));
    if (label.isEmpty())
        return std::nullopt;
    return label;
}

QString typeLine(const CloudType &type)
{
    QStringList parts;
    if (type.title)
        parts.append(*type.title);
    if (type.extends)
        parts.append(u"builds on "_s + *type.extends);
    const qsizetype length = TextRules::characterCount(type.name);
    // Short names are filled to 24 characters, so a name of 10 gets 14 spaces and the details line
    // up. A name over 24 is kept whole and pushes only its own line to the right.
    const QString name = length <= 23 ? type.name + QString(24 - length, u' ') : type.name;
    return u"  "_s + name + u' ' + parts.join(kCloudCLIJoin);
}

// Definitions are asked for one at a time in list order, and the first match ends the search, so
// the order decides between types that run the same agent. The arguments are taken by value
// because the coroutine may be suspended after the caller's own objects are gone.
QCoro::Task<std::optional<QString>> type(QString running, QList<CloudType> among, AgentOfType agentOf)
{
    for (const CloudType &candidate : among) {
        std::optional<QString> agent;
        try {
            agent = co_await agentOf(candidate.name);
        } catch (const CloudFailure &failure) {
            // A type whose definition cannot be read says nothing about the agent it runs.
            if (failure.code().startsWith(u"definition_"_s))
                continue;
            throw;
        }
        // An empty optional never equals a string, so a type that names no agent is passed over.
        if (agent == running)
            co_return candidate.name;
    }
    co_return std::nullopt;
}

// Meant for a pod the caller already knows is not stopped: a phase other than the three tested
// here is called running. `then` completes the last sentence and gets its full stop here, so it
// should come without one.
QString stopFirst(const CloudSessionRecord &record, const QString &id, const QString &then)
{
    if (record.phase == CloudPhase::stopping || record.phase == CloudPhase::returning)
        return record.project + u" is still stopping. Try again in a moment."_s;
    if (record.phase == CloudPhase::failed)
        return record.project + u" failed while it was running. `larkwell ls "_s + id
            + u"` says what happened; `larkwell rm "_s + id + u"` deletes it."_s;
    return record.project + u" is running. Stop it first: `larkwell stop "_s + id + u"`, then "_s + then + u'.';
}

std::optional<QString> skippedNote(qint64 count)
{
    if (count < 1)
        return std::nullopt;
    // One pod needs its own sentence because the noun, the verb and the pronoun all change with
    // the count.
    if (count == 1)
        return u"1 more pod needs a newer Larkwell to show. Update the app to see it."_s;
    return QString::number(count) + u" more pods need a newer Larkwell to show. Update the app to see them."_s;
}

RemoteHeads heads(qint32 status, const QString &output)
{
    if (status != 0) {
        const QString lower = output.toLower();
        // Only these two wordings, in whatever case, mean that there is no repository. Another
        // failure keeps its own text, trimmed, for the caller to show.
        if (lower.contains(u"does not appear to be a git repository"_s) || lower.contains(u"not a git repository"_s))
            return RemoteHeads { RemoteHeads::NoRepository {} };
        return RemoteHeads { RemoteHeads::Failed { TextRules::trimmedWhiteSpace(output).toString() } };
    }
    QStringList branches;
    for (const QStringView line : TextRules::nonEmptyLines(output)) {
        const QList<QStringView> fields = line.split(u'\t', Qt::SkipEmptyParts);
        // Keeps lines of the form git ls-remote prints, an object name, a tab and a ref, when the
        // ref is a branch. The prefix "refs/heads/" is 11 characters long, so
        // "refs/heads/feature/x" gives "feature/x" with its slash; tags and HEAD are passed over.
        if (fields.size() == 2 && fields.at(1).startsWith(u"refs/heads/"_s))
            branches.append(fields.at(1).sliced(qsizetype(11)).toString());
    }
    // A command that succeeded without listing a branch gives an empty list, which is distinct
    // from having no repository.
    return RemoteHeads { RemoteHeads::Branches { branches } };
}

} // namespace quenby::CloudCLI
