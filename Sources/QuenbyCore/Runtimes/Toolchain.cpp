/*
 * Derives the store's paths from `folderRoot`, and on top of them lists, orders, switches and
 * prunes the installed versions. The path functions only join text; the strict version test sits
 * in `installed`, `writeShim` and `use`. Control runs from `use`, which checks the version, writes
 * the launcher and then the manifest, to `current`, which reads the choice back by searching the
 * launcher for an installed program's path. `prune` relies on both `installed` and `current`, so a
 * change to the layout or the launcher text affects all of them.
 */
#include "Toolchain.h"

#include "Cloud/CloudFailure.h"
#include "Runtimes/AgentAdapter.h"
#include "Pods/CloudLog.h"
#include "Runtimes/ToolchainFailure.h"
#include "Runtimes/ToolchainFiles.h"
#include "Runtimes/ToolVersion.h"
#include "Support/Clock.h"
#include "Support/PosixError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <algorithm>
#include <cerrno>

using namespace Qt::Literals::StringLiterals;

namespace quenby::Toolchain {
namespace {

// The leading number of a version component; 0 when there is none or it does not read as a
// 64-bit decimal.
qint64 leadingVersionNumber(const QString &component)
{
    qsizetype length = 0;
    while (length < component.size() && component.at(length).isNumber())
        ++length;
    bool ok = false;
    // Only the leading digits count: "10-rc" reads as 10 and "beta" as 0. `compare` looks at the
    // whole component when two numbers are equal.
    const qint64 number = QStringView(component).left(length).toLongLong(&ok, 10);
    return ok ? number : 0;
}

} // namespace

QString local(const QString &folderRoot)
{
    // filePath adds a slash only where one is lacking, so the root "/" gives "/.larkwell/local",
    // which `location` can still find.
    return QDir(folderRoot).filePath(u".larkwell/local"_s);
}

QString tools(const AgentAdapter &adapter, const QString &folderRoot)
{
    return local(folderRoot) + u"/tools/"_s + adapter.id;
}

QString directory(const AgentAdapter &adapter, const QString &version, const QString &folderRoot)
{
    return tools(adapter, folderRoot) + u'/' + version;
}

QString target(const AgentAdapter &adapter, const QString &version, const QString &folderRoot)
{
    // `install.binary` is relative to the version's folder, which npm filled as its prefix.
    return directory(adapter, version, folderRoot) + u'/' + adapter.install.binary;
}

QString bin(const QString &folderRoot)
{
    return local(folderRoot) + u"/bin"_s;
}

QString shim(const AgentAdapter &adapter, const QString &folderRoot)
{
    return bin(folderRoot) + u'/' + adapter.command;
}

QString cache(const QString &folderRoot)
{
    return local(folderRoot) + u"/cache/npm"_s;
}

QString manifestURL(const AgentAdapter &adapter, const QString &folderRoot)
{
    return QDir(folderRoot).filePath(u".larkwell/agents/"_s + adapter.id + u"/larkwell.json"_s);
}

std::optional<Location> location(const QString &ofTarget)
{
    static const QString marker = u"/.larkwell/local/tools/"_s;
    const qsizetype found = ofTarget.indexOf(marker);
    if (found < 0)
        return std::nullopt;
    // "/srv/.larkwell/local/tools/x/1.2.0/bin/x" leaves "x/1.2.0/bin/x" after the marker, hence
    // root "/srv", id "x" and version "1.2.0". A path that ends at the id has no second piece and
    // gives nothing. The version is returned as found, without the strict test.
    const QStringList pieces = ofTarget.mid(found + marker.size()).split(u'/');
    if (pieces.size() < 2 || pieces.at(0).isEmpty() || pieces.at(1).isEmpty())
        return std::nullopt;
    const QString root = ofTarget.left(found);
    // An empty root means the store lies directly under "/".
    return Location { root.isEmpty() ? u"/"_s : root, pieces.at(0), pieces.at(1) };
}

std::optional<Manifest> manifest(const AgentAdapter &adapter, const QString &folderRoot)
{
    QFile file(manifestURL(adapter, folderRoot));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return Manifest::decode(file.readAll());
}

Manifest write(const Manifest &manifest, const AgentAdapter &adapter, const QString &folderRoot)
{
    const QString path = manifestURL(adapter, folderRoot);
    ToolchainFiles::makeFolder(QFileInfo(path).path());
    ToolchainFiles::writeAtomically(path, manifest.json(), 0600);
    return manifest;
}

QString escaped(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar character : text) {
        // These four stay special to sh inside double quotes, so a folder named "a$b" has to be
        // written "a\$b" or the shell would expand it.
        if (character == u'\\' || character == u'"' || character == u'$' || character == u'`')
            result += u'\\';
        result += character;
    }
    return result;
}

QString shimContent(const AgentAdapter &adapter, const QString &version, const QString &folderRoot)
{
    QString text = u"#!/bin/sh\nexec \""_s + escaped(target(adapter, version, folderRoot)) + u'"';
    for (const QString &argument : adapter.launchArguments) {
        QString quoted = argument;
        // Nothing can be escaped inside single quotes, so each quote closes the word, adds an
        // escaped quote and opens it again: it's becomes 'it'\''s'.
        quoted.replace(u'\'', u"'\\''"_s);
        text += u" '"_s + quoted + u'\'';
    }
    // The quoted "$@" passes each of the caller's arguments on as one word, even with blanks in it
    // or when empty.
    text += u" \"$@\"\n"_s;
    return text;
}

void writeShim(const AgentAdapter &adapter, const QString &version, const QString &folderRoot)
{
    // Tested before the bin folder is made, so a refused version leaves the disk and the old
    // launcher as they were.
    if (!ToolVersion::isStrict(version))
        throw PosixError(EINVAL);
    ToolchainFiles::makeFolder(bin(folderRoot));
    ToolchainFiles::writeAtomically(
        shim(adapter, folderRoot), shimContent(adapter, version, folderRoot).toUtf8(), 0755);
}

QStringList installed(const AgentAdapter &adapter, const QString &folderRoot)
{
    const QDir folder(tools(adapter, folderRoot));
    if (!folder.exists())
        return {};
    QStringList versions;
    const QStringList names
        = folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QString &name : names) {
        if (name.startsWith(u'.') || !ToolVersion::isStrict(name))
            continue;
        // A version folder without its executable program is left out, so `current` cannot report
        // it and `prune` does not remove it.
        if (ToolchainFiles::isExecutableFile(target(adapter, name, folderRoot)))
            versions.append(name);
    }
    std::stable_sort(versions.begin(), versions.end(), descending);
    return versions;
}

std::optional<QString> current(const AgentAdapter &adapter, const QString &folderRoot)
{
    QFile file(shim(adapter, folderRoot));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QString text = QString::fromUtf8(file.readAll());
    for (const QString &version : installed(adapter, folderRoot)) {
        // The path searched for has a slash on both sides of the version, so 1.2.1 is not taken
        // for 11.2.1 or 1.2.10.
        if (text.contains(target(adapter, version, folderRoot)))
            return version;
    }
    return std::nullopt;
}

int compare(const QString &a, const QString &b)
{
    const QStringList left = a.split(u'.', Qt::SkipEmptyParts);
    const QStringList right = b.split(u'.', Qt::SkipEmptyParts);
    const qsizetype positions = std::max(left.size(), right.size());
    static const QString missing = u"0"_s;
    for (qsizetype position = 0; position < positions; ++position) {
        // A missing component stands for "0", so "1.2" equals "1.2.0".
        const QString &x = position < left.size() ? left.at(position) : missing;
        const QString &y = position < right.size() ? right.at(position) : missing;
        const qint64 xNumber = leadingVersionNumber(x);
        const qint64 yNumber = leadingVersionNumber(y);
        // Numbers are compared before text, which puts 1.10.0 above 1.9.0; as text "10" would sort
        // below "9".
        if (xNumber != yNumber)
            return xNumber < yNumber ? -1 : 1;
        if (x != y)
            return QString::compare(x, y) < 0 ? -1 : 1;
    }
    return 0;
}

bool descending(const QString &a, const QString &b)
{
    // Equal versions must give false here, because std::stable_sort needs a strict ordering.
    return compare(a, b) == 1;
}

Manifest use(
    const AgentAdapter &adapter, const QString &version, const QString &folderRoot, std::shared_ptr<Clock> clock)
{
    if (!ToolVersion::isStrict(version) || !ToolchainFiles::isExecutableFile(target(adapter, version, folderRoot)))
        throw CloudFailure(Failure::notInstalled.toString(), std::nullopt);
    // The launcher goes first: if the manifest then cannot be written, the exception leaves the
    // new version already started by the launcher and the old record in place. An update compares
    // both, so it notices the difference.
    writeShim(adapter, version, folderRoot);
    if (!clock)
        clock = Clock::system();
    return write(Manifest { version, u"npm"_s, Manifest::now(*clock) }, adapter, folderRoot);
}

QStringList prune(const AgentAdapter &adapter, const QString &folderRoot, int keeping)
{
    const QStringList versions = installed(adapter, folderRoot);
    // The launcher decides, as it is what starts the program; the manifest is asked only when the
    // launcher names no installed version.
    std::optional<QString> inUse = current(adapter, folderRoot);
    if (!inUse) {
        if (const auto kept = manifest(adapter, folderRoot))
            inUse = kept->version;
    }
    QStringList keep;
    // Added first, the version in use takes one of the places under the limit however old it is. A
    // recorded version that is not installed takes none.
    if (inUse && versions.contains(*inUse))
        keep.append(*inUse);
    const qsizetype limit = std::max(keeping, 1);
    // With 5.0.0 down to 1.0.0 installed, 1.0.0 in use and `keeping` 3, this keeps 1.0.0, 5.0.0
    // and 4.0.0; 3.0.0 and 2.0.0 go.
    for (const QString &version : versions) {
        if (keep.size() >= limit)
            break;
        if (!keep.contains(version))
            keep.append(version);
    }
    QStringList removed;
    for (const QString &version : versions) {
        if (keep.contains(version))
            continue;
        // A failure here ends the loop: folders already removed stay gone, and the rest are listed
        // again by the next call.
        ToolchainFiles::removeTree(directory(adapter, version, folderRoot));
        removed.append(version);
    }
    if (!removed.isEmpty())
        qCInfo(CloudLog::cloud, "toolchain %s pruned %lld version(s)", qUtf8Printable(adapter.id),
            static_cast<long long>(removed.size()));
    return removed;
}

} // namespace quenby::Toolchain
