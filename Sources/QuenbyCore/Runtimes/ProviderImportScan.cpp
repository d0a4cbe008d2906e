/*
 * Reads the setup files in a provider home and turns what it finds there into the lists of an
 * import report. scanImported is the entry: it takes the projected configuration file first, line
 * by line, and then hands the two settings files to scanSettingsFile, which flattens the JSON with
 * jsonStrings and tests each string by its key path. Both routes look up MacOnlyCommand::firstWord
 * in MacOnlyCommand::names and share one sentence. All findings are appended to a single report
 * made by scanImported, so they stand in the order the files are scanned.
 */
#include "Runtimes/ProviderImportScan.h"

#include "Cloud/AgentConfigProjection.h"
#include "Runtimes/AbsolutePathScan.h"
#include "Runtimes/AgentAdapter.h"
#include "Runtimes/MacOnlyCommand.h"
#include "Support/DecodingError.h"
#include "Support/JSONValue.h"
#include "Support/RegularFile.h"
#include "Support/TextRules.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace quenby::ProviderHome {

namespace {

QString notInCloudSentence(const QString &program)
{
    return program + u" is not available in the cloud"_s;
}

// Tests the dotted path made by jsonStrings, in which array elements add nothing: a hook's command
// arrives as "hooks.PreToolUse.hooks.command". "args" matches anywhere in the path, while "env."
// counts only at its start, so "mcpServers.x.env.TOKEN" is not picked.
bool consideredSettingsPath(const QString &keyPath)
{
    return keyPath.contains(u"hooks"_s) || keyPath.endsWith(u".command"_s) || keyPath.endsWith(u".cwd"_s)
        || keyPath.contains(u"permissions.allow"_s) || keyPath.contains(u"permissions.deny"_s)
        || keyPath.contains(u"statusLine"_s) || keyPath.startsWith(u"env."_s) || keyPath.contains(u"args"_s);
}

void scanSettingsFile(ImportReport &report, const QString &home, const QString &name, const QString &folderRoot,
    qint64 byteLimit)
{
    const std::optional<QByteArray> bytes = RegularFile::read(QDir(home).filePath(name), byteLimit);
    if (!bytes)
        return;
    // Declared outside the try so that only the parse is guarded. A document whose root is an
    // array or a string leaves it empty.
    std::optional<JSONValue::Object> top;
    try {
        top = JSONValue::fromJSON(*bytes).object();
    } catch (const DecodingError &) {
        return;
    }
    if (!top)
        return;

    // The two tests in the loop are independent, so one string can give both a path finding and a
    // program finding. The line stays empty because the parsed value carries no line numbers.
    for (const auto &[keyPath, text] : jsonStrings(JSONValue(*top), QString())) {
        if (!consideredSettingsPath(keyPath))
            continue;
        if (AbsolutePathScan::outsideFolder(text, folderRoot))
            report.absolutePathsOutsideFolder.append(ImportFinding { name, std::nullopt, text });
        // Narrower than the filter above: a string under "permissions.allow" or "args" is tested
        // for paths only, unless "hooks" is in its key path too.
        if (keyPath.endsWith(u".command"_s) || keyPath.contains(u"hooks"_s)) {
            const std::optional<QString> program = MacOnlyCommand::firstWord(text);
            if (program && MacOnlyCommand::names().contains(*program))
                report.macOnlyCommands.append(ImportFinding { name, std::nullopt, notInCloudSentence(*program) });
        }
    }

    // A missing "mcpServers", or one that is not an object, becomes an empty object and the loop
    // does not run.
    const JSONValue::Object servers = top->value(u"mcpServers"_s).object().value_or(JSONValue::Object());
    for (auto server = servers.cbegin(); server != servers.cend(); ++server) {
        const std::optional<JSONValue> environment = server->member(u"env"_s);
        const std::optional<JSONValue::Object> variables = environment ? environment->object() : std::nullopt;
        // A server is named once however many variables it has, and the finding holds its key, not
        // the variables' values. An empty "env" gives nothing.
        if (variables && !variables->isEmpty())
            report.mcpServersNeedingSecrets.append(ImportFinding { name, std::nullopt, server.key() });
    }
}

} // namespace

QList<ImportFinding> macOnly(QStringView text, const QString &file)
{
    QList<ImportFinding> findings;
    // Two listed programs in one line's values give two findings with the same line number.
    AbsolutePathScan::forEachKeyedLine(text, { u"command", u"args" }, [&](qint64 line, const QStringList &values) {
        for (const QString &value : values) {
            const std::optional<QString> program = MacOnlyCommand::firstWord(value);
            if (program && MacOnlyCommand::names().contains(*program))
                findings.append(ImportFinding { file, line, notInCloudSentence(*program) });
        }
    });
    return findings;
}

QList<std::pair<QString, QString>> jsonStrings(const JSONValue &value, const QString &prefix)
{
    // An explicit stack rather than recursion: the depth of a document read from disk is
    // not ours to choose. Entries are pushed in reverse so they come off in order.
    QList<std::pair<QString, QString>> pairs;
    // For {"a":["x",{"b":"y"}],"c":"z"} the pairs come out as a=x, a.b=y, c=z.
    QList<std::pair<QString, JSONValue>> pending { { prefix, value } };
    while (!pending.isEmpty()) {
        // Taken off by value: the appends below may move the list's storage, which a reference
        // into it would not survive.
        const auto [path, current] = pending.takeLast();
        switch (current.kind()) {
        case JSONValue::Kind::String:
            pairs.append({ path, *current.string() });
            break;
        case JSONValue::Kind::Array: {
            const JSONValue::Array elements = *current.array();
            for (auto element = elements.crbegin(); element != elements.crend(); ++element)
                pending.append({ path, *element });
            break;
        }
        case JSONValue::Kind::Object: {
            const JSONValue::Object members = *current.object();
            // Steps back before each use, so the end iterator is not read and an empty object ends
            // the loop at once.
            for (auto member = members.constEnd(); member != members.constBegin();) {
                --member;
                // An empty path adds no leading dot. The "env." test in consideredSettingsPath
                // relies on top-level keys keeping their bare names.
                pending.append({ path.isEmpty() ? member.key() : path + u'.' + member.key(), member.value() });
            }
            break;
        }
        case JSONValue::Kind::Number:
        case JSONValue::Kind::Bool:
        case JSONValue::Kind::Null:
            break;
        }
    }
    return pairs;
}

ImportReport scanImported(const QString &home, const AgentAdapter &adapter, const QString &folderRoot,
    qint64 byteLimit)
{
    ImportReport report;

    if (adapter.configProjection) {
        const QString &name = *adapter.configProjection;
        const QString path = QDir(home).filePath(name);
        // The projection reads the file again by itself; it is asked only about a file
        // already known to be a regular one within the limit.
        if (const std::optional<QByteArray> bytes = RegularFile::read(path, byteLimit)) {
            // Text that is not UTF-8 loses the two line scans only; the projection below still
            // runs on the file.
            if (const std::optional<QString> text = TextRules::strictUtf8(*bytes)) {
                report.absolutePathsOutsideFolder.append(AbsolutePathScan::scanTOML(*text, name, folderRoot));
                report.macOnlyCommands.append(macOnly(*text, name));
            }
            const AgentConfigProjection projection = AgentConfigProjection::read(path, {});
            for (const QString &server : projection.needsCredentials)
                report.mcpServersNeedingSecrets.append(ImportFinding { name, std::nullopt, server });
        }
    }

    // The files are scanned separately, not merged, so a string present in both is reported twice,
    // once under each name.
    for (const QString &name : { u"settings.json"_s, u"settings.local.json"_s })
        scanSettingsFile(report, home, name, folderRoot, byteLimit);

    return report;
}

} // namespace quenby::ProviderHome
