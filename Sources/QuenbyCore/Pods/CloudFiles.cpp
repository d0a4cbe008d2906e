/*
 * Holds the rules of the pod file browser as functions over values passed in: fixed folders, free
 * names, paste handling and the choice of pods. The fixed paths all build on home(). The functions
 * that offer or pick a pod start from browsable, so they agree on which pods exist and in what
 * order. The naming functions rest on numberedName, which only looks at the names it is given, so
 * the caller has to supply the folder's current ones.
 */
#include "Pods/CloudFiles.h"

#include "Agentd/NativeCommand.h"

#include "Pods/CloudInstance.h"
#include "Pods/CloudSessionRecord.h"

#include "Support/FilesOrder.h"
#include "Support/TextRules.h"

#include <QLocale>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby::CloudFiles {
namespace {

// An accented letter can be one code point or a letter plus a combining mark; after this both
// spellings are the same text and can be compared or looked up in a set.
QString cloudFilesComposed(const QString &name)
{
    return name.normalized(QString::NormalizationForm_C);
}

bool cloudFilesInCloud(const CloudSessionRecord &record)
{
    return record.phase == CloudPhase::cloud;
}

// Phases in transition, and unknown ones, count as starting, so a pod is shown as running only
// when its phase is exactly cloud.
LocationState cloudFilesState(CloudPhase phase)
{
    switch (phase.value()) {
    case CloudPhase::cloud:
        return LocationState::running;
    case CloudPhase::local:
    case CloudPhase::failed:
        return LocationState::stopped;
    case CloudPhase::preparing:
    case CloudPhase::ready:
    case CloudPhase::starting:
    case CloudPhase::stopping:
    case CloudPhase::returning:
    case CloudPhase::unknown:
        break;
    }
    return LocationState::starting;
}

} // namespace

const QString &home()
{
    // Built on first call, which is thread-safe for a local static. It also lets machineRoot() and
    // drops() build on it without depending on the order in which globals are set up.
    static const QString path = u"/home/larkwell"_s;
    return path;
}

const QString &machineRoot()
{
    static const QString path = home() + u"/Projects"_s;
    return path;
}

const QString &drops()
{
    static const QString path = machineRoot() + u"/.drops"_s;
    return path;
}

const QUuid &noPod()
{
    static const QUuid id;
    return id;
}

QString root(const CloudFileLocation &)
{
    return home();
}

QString trashRoot(const CloudFileLocation &)
{
    return home() + u"/.Trash"_s;
}

QSet<QString> hidden(const CloudFileLocation &, const QString &directory)
{
    if (directory != home())
        return {};
    return { u".larkwell-work"_s, u".larkwell-snapshot.tar.zst"_s };
}

QString trashStamp(const QDateTime &date)
{
    // The conversion to UTC makes the literal Z true: 09:08:09 at two hours ahead of UTC becomes
    // 07-08-09Z. The C locale keeps the text the same whatever language the person uses.
    return QLocale::c().toString(date.toUTC(), u"yyyy-MM-dd'T'HH-mm-ss'Z'"_s);
}

QString numberedName(const QString &name, const QSet<QString> &taken)
{
    QSet<QString> composed;
    composed.reserve(taken.size());
    for (const QString &each : taken)
        composed.insert(cloudFilesComposed(each));
    // Only the comparison uses the composed form; the name returned keeps the spelling it came
    // with.
    if (!composed.contains(cloudFilesComposed(name)))
        return name;
    // Only the last extension is split off: a taken "archive.tar.gz" becomes "archive.tar 2.gz",
    // and ".profile" becomes ".profile 2". A number already in the name is not read, so a taken "a
    // 2.txt" becomes "a 2 2.txt".
    const qsizetype dot = name.lastIndexOf(u'.');
    const bool hasExtension = dot > 0;
    const QString stem = hasExtension ? name.first(dot) : name;
    const QString extension = hasExtension ? name.sliced(dot) : QString();
    // Ends because the taken set is finite and each n gives a different candidate.
    for (qint64 n = 2;; ++n) {
        QString candidate = stem + u' ' + QString::number(n) + extension;
        if (!composed.contains(cloudFilesComposed(candidate)))
            return candidate;
    }
}

QStringList numberedNames(const QStringList &names, const QSet<QString> &taken)
{
    QSet<QString> mine = taken;
    QStringList result;
    result.reserve(names.size());
    for (const QString &name : names) {
        QString free = numberedName(name, mine);
        // Has to come before the move below, which empties the string. With "a.txt" taken, the
        // names a.txt, a.txt become "a 2.txt", "a 3.txt".
        mine.insert(free);
        result.append(std::move(free));
    }
    return result;
}

QString undoDestination(const QString &original, const QSet<QString> &taken)
{
    return numberedName(original, taken);
}

QString pasteName(const QDateTime &date, const QTimeZone &zone)
{
    // The stamp stops at seconds, so two images pasted within the same second get the same name.
    return u"paste-"_s + QLocale::c().toString(date.toTimeZone(zone), u"yyyyMMdd-HHmmss"_s) + u".png"_s;
}

QString typedPaths(const QStringList &paths)
{
    // Typed into a terminal, a control character acts in the line editor (a line feed runs
    // the line so far) before any quoting counts: such a name is left out.
    QStringList quoted;
    quoted.reserve(paths.size());
    for (const QString &path : paths) {
        if (std::any_of(path.begin(), path.end(), TextRules::isControl))
            continue;
        quoted.append(NativeCommand::quote(path));
    }
    // With no paths, or none left after the filter, the result is a single space.
    return quoted.join(u' ') + u' ';
}

PasteDecision paste(bool hasText, bool hasImage, bool cloudRunning)
{
    // Tested first, so neither text nor an image is handled here unless the pod runs.
    if (!cloudRunning)
        return PasteDecision::passthrough;
    if (hasText)
        return PasteDecision::text;
    if (hasImage)
        return PasteDecision::image;
    return PasteDecision::passthrough;
}

QList<CloudSessionRecord> browsable(const QList<CloudSessionRecord> &records)
{
    QList<CloudSessionRecord> kept;
    for (const CloudSessionRecord &record : records) {
        const CloudInstance instance(record);
        if (instance.isWorkspace && (instance.isRunning() || instance.isParked()))
            kept.append(record);
    }
    const FilesOrder order;
    std::stable_sort(kept.begin(), kept.end(), [&order](const CloudSessionRecord &a, const CloudSessionRecord &b) {
        return order.standardCompare(a.project, b.project) < 0;
    });
    return kept;
}

QList<SidebarEntry> sidebar(const QList<CloudSessionRecord> &records)
{
    QList<SidebarEntry> entries;
    for (const CloudSessionRecord &record : browsable(records))
        entries.append(SidebarEntry {
            CloudFileLocation::machine(record.id), record.project, u"~"_s, cloudFilesState(record.phase) });
    return entries;
}

std::optional<QUuid> machine(
    const CloudFileLocation &location, const QList<CloudSessionRecord> &records, const QSet<QUuid> &)
{
    // Searching the browsable pods rather than all records means a pod that is in the cloud but
    // not a workspace yields no id.
    const QList<CloudSessionRecord> shown = browsable(records);
    const bool running = std::any_of(shown.begin(), shown.end(), [&location](const CloudSessionRecord &record) {
        return cloudFilesInCloud(record) && record.id == location.id();
    });
    return running ? std::optional(location.id()) : std::nullopt;
}

std::optional<QUuid> anyRunning(const QList<CloudSessionRecord> &records, const QSet<QUuid> &connected)
{
    // Remembers the fallback while the search for a connected pod goes on. With A and B in the
    // cloud in that order, B connected gives B, and none connected gives A.
    std::optional<QUuid> first;
    for (const CloudSessionRecord &record : browsable(records)) {
        if (!cloudFilesInCloud(record))
            continue;
        if (connected.contains(record.id))
            return record.id;
        if (!first)
            first = record.id;
    }
    return first;
}

} // namespace quenby::CloudFiles
