/*
 * Lists the parts of a runtime's local setup that an import could bring and those it leaves out,
 * the latter with a reason. The three-argument scan does the work: it walks a fixed table of
 * folders, then looks for the instruction file, then goes over the remaining names in the
 * runtime's home, and ends with the parser for that runtime's settings documents. These steps
 * append to the same two lists, so their order is the order of the result. Files and folders are
 * reached through three helpers that open first and then check where the open descriptor really
 * lies, so the check and the later use concern the same object.
 */
#include "SetupScan.h"

#include "Runtimes/AgentAdapterRegistry.h"
#include "Runtimes/AgentAdapters.h"
#include "Runtimes/AgentProfileClass.h"
#include "Runtimes/TOMLLite.h"
#include "Support/CompactJSON.h"
#include "Support/DecodingError.h"
#include "Support/JSONValue.h"
#include "Support/TextRules.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <optional>

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby::SetupScan {
namespace {

// Closes the descriptor it holds when it goes.
class ScanDescriptor
{
public:
    explicit ScanDescriptor(int fd) noexcept
        : m_fd(fd)
    { }
    ~ScanDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // Not copyable, since two holders of one descriptor would both close it, and the second close
    // could hit a number the process has reused by then.
    ScanDescriptor(const ScanDescriptor &) = delete;
    ScanDescriptor &operator=(const ScanDescriptor &) = delete;

    [[nodiscard]] int get() const noexcept { return m_fd; }
    // Gives up ownership: the holder keeps -1, and the destructor then closes nothing.
    int release() noexcept { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

// The path with links and dot segments resolved, kept as raw bytes so that it compares directly
// with the kernel's name for a descriptor. None when the path does not exist or cannot be
// resolved.
std::optional<QByteArray> scanRealPath(const QString &path)
{
    char resolved[PATH_MAX];
    if (::realpath(QFile::encodeName(path).constData(), resolved) == nullptr)
        return std::nullopt;
    return QByteArray(resolved);
}

// What an open descriptor really is, every link resolved: the kernel's own name for it, so a
// link swapped after the check cannot change the answer.
std::optional<QByteArray> scanDescriptorPath(int fd)
{
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(fd);
    char target[PATH_MAX];
    const ssize_t length = ::readlink(link.constData(), target, sizeof target);
    // readlink neither ends the text with a zero nor reports that it was cut short, so a result
    // that fills the whole buffer may be incomplete and counts as unknown.
    if (length <= 0 || length >= static_cast<ssize_t>(sizeof target))
        return std::nullopt;
    return QByteArray(target, length);
}

// Compares resolved paths on both sides: a root that is itself a link is followed, and the
// descriptor is judged by what it refers to, not by the path used to open it. A side that cannot
// be resolved counts as outside.
bool scanDescriptorInside(int fd, const QString &root)
{
    const std::optional<QByteArray> resolvedRoot = scanRealPath(root);
    const std::optional<QByteArray> resolved = scanDescriptorPath(fd);
    if (!resolvedRoot || !resolved)
        return false;
    if (*resolved == *resolvedRoot)
        return true;
    // The slash keeps siblings apart: with the root "/home/me/.claude", the path
    // "/home/me/.claude-old/x" does not match. A root of "/" already ends in one.
    const QByteArray prefix = resolvedRoot->endsWith('/') ? *resolvedRoot : *resolvedRoot + '/';
    return resolved->startsWith(prefix);
}

// One folder that is listed name by name. With markdownOnly a name counts only when it ends in
// ".md", and the item is named without that ending; otherwise each name that is not hidden becomes
// an item, whether file or folder.
struct ScanFolderRow
{
    SetupProvider::Case provider;
    QStringView folder;
    SetupItem::Kind::Case kind;
    bool markdownOnly;
};

// The order of the rows is the order in which the kinds appear in the result. A folder named here
// for the scanned runtime is also kept out of the left-out entries.
constexpr std::array<ScanFolderRow, 6> kScanFolderRows { {
    { SetupProvider::claude, u"skills", SetupItem::Kind::skill, false },
    { SetupProvider::claude, u"commands", SetupItem::Kind::command, true },
    { SetupProvider::claude, u"agents", SetupItem::Kind::agent, true },
    { SetupProvider::claude, u"output-styles", SetupItem::Kind::outputStyle, true },
    { SetupProvider::codex, u"skills", SetupItem::Kind::skill, false },
    { SetupProvider::codex, u"prompts", SetupItem::Kind::prompt, true },
} };

QString scanJoin(const QString &folder, const QString &name)
{
    return folder.endsWith(u'/') ? QString(folder + name) : QString(folder + u'/' + name);
}

// The setup and projection classes share the general sentence at the end with a missing class,
// which is what scan passes when the catalogue has no entry for the runtime.
QString scanClassSentence(const std::optional<AgentProfileClass> &profileClass)
{
    if (profileClass) {
        switch (profileClass->value()) {
        case AgentProfileClass::conversation:
            return u"past conversations are not imported"_s;
        case AgentProfileClass::history:
            return u"history is not imported"_s;
        case AgentProfileClass::never:
            return u"credentials, caches and logs are not imported"_s;
        case AgentProfileClass::setup:
        case AgentProfileClass::projection:
            break;
        }
    }
    return u"not part of what the import brings"_s;
}

ImportFinding scanFinding(const QString &file, const QString &detail)
{
    return ImportFinding { file, std::nullopt, detail };
}

// A JSON document whose top level is an object; nothing for anything else.
std::optional<JSONValue::Object> scanObjectDocument(const QByteArray &bytes)
{
    try {
        return JSONValue::fromJSON(bytes).object();
    } catch (const DecodingError &) {
        return std::nullopt;
    }
}

// A list whose elements are all objects; nothing when it is not one.
std::optional<QList<JSONValue::Object>> scanObjectList(const JSONValue &value)
{
    const std::optional<JSONValue::Array> array = value.array();
    if (!array)
        return std::nullopt;
    QList<JSONValue::Object> objects;
    objects.reserve(array->size());
    for (const JSONValue &element : *array) {
        std::optional<JSONValue::Object> object = element.object();
        // One element of another kind rejects the whole list, so callers do not work on a partly
        // understood one.
        if (!object)
            return std::nullopt;
        objects.append(std::move(*object));
    }
    return objects;
}

// Flattens three levels: an event holds a list of groups, a group has an optional matcher and a
// list of entries, and each entry becomes one item. An event whose value is not a list of objects
// is skipped without affecting the others.
void scanHooks(const JSONValue::Object &hooks, QList<SetupItem> &items)
{
    for (auto event = hooks.begin(); event != hooks.end(); ++event) {
        const std::optional<QList<JSONValue::Object>> groups = scanObjectList(event.value());
        if (!groups)
            continue;
        for (const JSONValue::Object &group : *groups) {
            const std::optional<QString> matcher
                = group.contains(u"matcher"_s) ? group.value(u"matcher"_s).string() : std::nullopt;
            const std::optional<QList<JSONValue::Object>> entries
                = group.contains(u"hooks"_s) ? scanObjectList(group.value(u"hooks"_s)) : std::nullopt;
            for (const JSONValue::Object &entry : entries.value_or(QList<JSONValue::Object>())) {
                // A missing or non-text command still gives an item, shown with "?", so the hook
                // does not vanish from the list.
                const QString command = entry.value(u"command"_s).string().value_or(u"?"_s);
                QStringList parts;
                // Empty parts are skipped, so "PreToolUse", "Bash" and "lint.sh" are joined with
                // two separators, while "Stop" and "lint.sh" without a matcher are joined with
                // one.
                for (const QString &part : { event.key(), matcher.value_or(QString()), command }) {
                    if (!part.isEmpty())
                        parts.append(part);
                }
                // The payload keeps event, matcher and the entry's own JSON apart, so the merge
                // step works from them and does not have to take the joined name to pieces.
                items.append(SetupItem { SetupProvider::claude, SetupItem::Kind::hook, parts.join(u" \u00B7 "_s),
                    SetupItem::HookPayload { event.key(), matcher, json(JSONValue(entry)) } });
            }
        }
    }
}

void scanClaudeSettingsFile(const QString &home, QList<SetupItem> &items, QList<ImportFinding> &leftOut)
{
    const BoundedRead read = readInside(scanJoin(home, u"settings.json"_s), home, maxDocumentBytes);
    // A file that is missing, leads elsewhere or fails to read adds nothing. One that is there but
    // too large goes on, to be shown as unreadable below.
    if (read.status != ReadStatus::read && read.status != ReadStatus::tooLarge)
        return;
    const std::optional<JSONValue::Object> settings
        = read.status == ReadStatus::read ? scanObjectDocument(read.bytes) : std::nullopt;
    if (!settings) {
        // An item without a payload stands for the whole document. When it reaches the merge,
        // rawSettingValue finds nothing to use and it is refused with a "Couldn't read" sentence.
        items.append(
            SetupItem { SetupProvider::claude, SetupItem::Kind::setting, u"settings.json"_s, SetupItem::NoPayload {} });
        return;
    }
    for (auto member = settings->begin(); member != settings->end(); ++member) {
        const QString &key = member.key();
        if (key == u"hooks"_s) {
            // A hooks member that is not an object falls through and ends among the left-out
            // entries, since "hooks" is not in claudeSettings.
            if (const std::optional<JSONValue::Object> hooks = member.value().object()) {
                scanHooks(*hooks, items);
                continue;
            }
        }
        if (key == u"enabledPlugins"_s) {
            leftOut.append(scanFinding(key, u"plugins are installed from inside a pod"_s));
        } else if (claudeSettings().contains(key)) {
            // The file name and the one-key path are what rawSettingValue requires before it
            // accepts a JSON setting.
            items.append(SetupItem { SetupProvider::claude, SetupItem::Kind::setting, key,
                SetupItem::JsonPayload { u"settings.json"_s, { key }, json(member.value()) } });
        } else {
            leftOut.append(scanFinding(key, u"not a setting the cloud uses"_s));
        }
    }
}

// This file lies beside the runtime's home, not in it, so the user's home is the boundary for the
// read. Of its members only the servers, the theme and the presence of projects are looked at;
// others are neither listed nor reported.
void scanClaudeUserFile(const QString &userHome, QList<SetupItem> &items, QList<ImportFinding> &leftOut)
{
    const QString fileName = u".claude.json"_s;
    const BoundedRead read = readInside(scanJoin(userHome, fileName), userHome, maxDocumentBytes);
    if (read.status != ReadStatus::read && read.status != ReadStatus::tooLarge)
        return;
    const std::optional<JSONValue::Object> document
        = read.status == ReadStatus::read ? scanObjectDocument(read.bytes) : std::nullopt;
    if (!document) {
        items.append(SetupItem { SetupProvider::claude, SetupItem::Kind::setting, fileName, SetupItem::NoPayload {} });
        return;
    }
    const std::optional<JSONValue::Object> servers = document->value(u"mcpServers"_s).object();
    // Without servers the iterator is default-made, and the condition stops at its first test
    // before anything compares or dereferences it.
    for (auto server = servers ? servers->begin() : JSONValue::Object::const_iterator();
         servers && server != servers->end(); ++server) {
        items.append(SetupItem { SetupProvider::claude, SetupItem::Kind::mcpServer, server.key(),
            SetupItem::JsonPayload { fileName, { u"mcpServers"_s, server.key() }, json(server.value()) } });
    }
    if (const auto theme = document->find(u"theme"_s); theme != document->end()) {
        // Listed here, though the merge refuses it: rawSettingValue takes JSON settings from
        // settings.json only.
        items.append(SetupItem { SetupProvider::claude, SetupItem::Kind::theme, u"theme"_s,
            SetupItem::JsonPayload { fileName, { u"theme"_s }, json(theme.value()) } });
    }
    if (document->contains(u"projects"_s))
        leftOut.append(
            scanFinding(u".claude.json projects"_s, u"per-folder settings keyed by this computer\u2019s paths"_s));
}

// A table name cut once at its first ".", empty pieces dropped.
std::pair<QString, QString> scanTableHead(const QString &name)
{
    // Cutting only once keeps the rest whole: "mcp_servers.github.env" gives "mcp_servers" and
    // "github.env", and "tui" gives "tui" and an empty rest.
    const qsizetype dot = name.indexOf(u'.');
    QStringList pieces = dot < 0 ? QStringList { name } : QStringList { name.left(dot), name.mid(dot + 1) };
    pieces.removeAll(QString());
    // value() gives an empty text for a piece that is not there, so a name without a dot needs no
    // case of its own.
    return { pieces.value(0), pieces.value(1) };
}

} // namespace

const QSet<QString> &claudeSettings()
{
    static const QSet<QString> keys = { u"model"_s, u"permissions"_s, u"env"_s, u"statusLine"_s, u"outputStyle"_s,
        u"includeCoAuthoredBy"_s, u"alwaysThinkingEnabled"_s, u"cleanupPeriodDays"_s, u"spinnerTipsEnabled"_s };
    return keys;
}

const QSet<QString> &codexManaged()
{
    static const QSet<QString> keys
        = { u"sandbox_mode"_s, u"cli_auth_credentials_store"_s, u"sandbox_workspace_write"_s };
    return keys;
}

QString memoryFile(SetupProvider provider)
{
    switch (provider.value()) {
    case SetupProvider::claude:
        return u"CLAUDE.md"_s;
    case SetupProvider::codex:
        return u"AGENTS.md"_s;
    }
    // Reached only by a value outside the enum.
    return QString();
}

Result scan(SetupProvider provider, const QString &userHome)
{
    return scan(provider, userHome, AgentAdapters::shared());
}

Result scan(SetupProvider provider, const QString &userHome, const AgentAdapterRegistry &catalogue)
{
    Result result;
    const QString home = scanJoin(userHome, provider.macHome());
    // The runtime's home may itself be a link (a dotfiles checkout): it is where the runtime
    // reads its setup, so it is followed; nothing inside it is read through a link that
    // leads out of it.
    const QString memory = memoryFile(provider);
    // Collects the folders covered for this runtime, so that the later pass over the home does not
    // report them as left out.
    QStringList tableFolders;
    for (const ScanFolderRow &row : kScanFolderRows) {
        if (row.provider != provider.value())
            continue;
        const QString folder = row.folder.toString();
        tableFolders.append(folder);
        QStringList names = namesInside(scanJoin(home, folder), home);
        // Hidden names go first, then the rest are sorted, because a directory listing comes in no
        // defined order.
        names.removeIf([](const QString &name) { return name.startsWith(u'.'); });
        std::sort(names.begin(), names.end());
        for (const QString &name : names) {
            // Relative to the runtime's home, which is the folder the merge step's reader starts
            // from when it looks for the item again.
            const QString path = folder + u'/' + name;
            if (!row.markdownOnly) {
                result.items.append(SetupItem { provider, row.kind, name, SetupItem::FilesPayload { path } });
            } else if (name.endsWith(u".md"_s)) {
                // chopped(3) drops ".md": "review.md" becomes the item "review", while its path
                // keeps the full name.
                result.items.append(
                    SetupItem { provider, row.kind, name.chopped(3), SetupItem::FilesPayload { path } });
            }
        }
    }
    if (existsInside(scanJoin(home, memory), home))
        result.items.append(
            SetupItem { provider, SetupItem::Kind::memory, memory, SetupItem::FilesPayload { memory } });

    // May be null; the names below are then still reported, but without a class.
    const AgentAdapter *adapter = catalogue.by(provider.rawValue());
    for (const QString &name : namesInside(home, home)) {
        // settings.json and config.toml are skipped for both runtimes; the one that belongs to the
        // scanned runtime is read by its own parser further down.
        if (tableFolders.contains(name) || name == memory || name == u"settings.json"_s || name == u"config.toml"_s)
            continue;
        const std::optional<AgentProfileClass> profileClass = adapter
            ? std::optional(AgentProfileClass::classify(name, *adapter, catalogue.sharedNever()))
            : std::nullopt;
        result.leftOut.append(scanFinding(name, scanClassSentence(profileClass)));
    }

    switch (provider.value()) {
    case SetupProvider::claude:
        scanClaudeSettings(home, userHome, result.items, result.leftOut);
        break;
    case SetupProvider::codex:
        scanCodexConfig(home, result.items, result.leftOut);
        break;
    }
    return result;
}

void scanClaudeSettings(
    const QString &home, const QString &userHome, QList<SetupItem> &items, QList<ImportFinding> &leftOut)
{
    scanClaudeSettingsFile(home, items, leftOut);
    scanClaudeUserFile(userHome, items, leftOut);
}

// Top-level assignments come before tables in the result. An entry carries its own piece of the
// source text, and parsing that text into values is left to the merge step.
void scanCodexConfig(const QString &home, QList<SetupItem> &items, QList<ImportFinding> &leftOut)
{
    const QString fileName = u"config.toml"_s;
    const BoundedRead read = readInside(scanJoin(home, fileName), home, maxDocumentBytes);
    if (read.status == ReadStatus::tooLarge) {
        items.append(SetupItem { SetupProvider::codex, SetupItem::Kind::setting, fileName, SetupItem::NoPayload {} });
        return;
    }
    if (read.status != ReadStatus::read)
        return;
    const std::optional<QString> decoded = TextRules::strictUtf8(read.bytes);
    if (!decoded)
        return;
    const QString &text = *decoded;
    const std::optional<TOMLLite::Segments> segments = TOMLLite::segments(text);
    // Text that cannot be split into segments is shown as one unreadable item, just as a file over
    // the size bound is.
    if (!segments) {
        items.append(SetupItem { SetupProvider::codex, SetupItem::Kind::setting, fileName, SetupItem::NoPayload {} });
        return;
    }
    for (const TOMLLite::Entry &entry : segments->topLevel) {
        if (codexManaged().contains(entry.key)) {
            leftOut.append(scanFinding(entry.key, u"set by the pod itself"_s));
            continue;
        }
        // The flag is false for a plain assignment and true for a table, as further down;
        // rawSettingValue parses the text differently for the two.
        items.append(SetupItem { SetupProvider::codex, SetupItem::Kind::setting, entry.key,
            SetupItem::TomlPayload { entry.key, false, entry.text } });
    }
    for (const TOMLLite::Entry &table : segments->tables) {
        const QString &name = table.key;
        const auto [head, rest] = scanTableHead(name);
        const QString bracketed = u'[' + name + u']';
        const SetupItem::TomlPayload payload { name, true, table.text };
        // The last branch takes whatever no earlier test claims, so names that must stay behind,
        // such as "hooks.state", have to be caught before it or they would be carried along as
        // settings.
        if (head == u"projects"_s) {
            // The rest can be a quoted folder path with its own dots intact, such as
            // "/home/me/app.js", because the name is cut only at its first dot.
            leftOut.append(
                scanFinding(u"[projects."_s + rest + u']', u"trust settings for this computer\u2019s folders"_s));
        } else if (head == u"plugins"_s) {
            leftOut.append(scanFinding(bracketed, u"plugins are installed from inside a pod"_s));
        } else if (name.startsWith(u"hooks.state"_s)) {
            leftOut.append(scanFinding(bracketed, u"Codex\u2019s approvals of hooks on this computer"_s));
        } else if (codexManaged().contains(head)) {
            leftOut.append(scanFinding(bracketed, u"set by the pod itself"_s));
        } else if (head == u"mcp_servers"_s && !rest.isEmpty()) {
            // The rest may itself contain a dot: [mcp_servers.github.env] becomes an item named
            // "github.env", which the merge step folds into the server "github".
            items.append(SetupItem { SetupProvider::codex, SetupItem::Kind::mcpServer, rest, payload });
        } else if (head == u"profiles"_s && !rest.isEmpty()) {
            items.append(SetupItem { SetupProvider::codex, SetupItem::Kind::profile, rest, payload });
        } else {
            items.append(SetupItem { SetupProvider::codex, SetupItem::Kind::setting, bracketed, payload });
        }
    }
}

QString json(const JSONValue &value)
{
    const std::optional<QByteArray> text = CompactJSON::encode(value);
    // The fallback is itself valid JSON, so the text can still be parsed when encoding fails.
    return text ? QString::fromUtf8(*text) : u"null"_s;
}

// Opens first and decides afterwards: location, kind and size are all taken from the open
// descriptor, so replacing the path in between cannot make them describe another file. The holder
// closes the file on every return.
BoundedRead readInside(const QString &path, const QString &root, qint64 cap)
{
    // O_NONBLOCK: a named pipe put in place of a settings file must not hold the scan.
    ScanDescriptor file(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.get() < 0)
        return { errno == ENOENT || errno == ENOTDIR ? ReadStatus::missing : ReadStatus::failed, {} };
    if (!scanDescriptorInside(file.get(), root))
        return { ReadStatus::outside, {}, {} };
    struct stat facts
    {
    };
    if (::fstat(file.get(), &facts) != 0)
        return { ReadStatus::failed, {} };
    // The kind has to be tested after opening, because a read-only open can also succeed on a
    // folder, a pipe or a device.
    if (!S_ISREG(facts.st_mode))
        return { ReadStatus::notAFile, {} };
    if (facts.st_size > cap)
        return { ReadStatus::tooLarge, {} };
    // The size can change between the look and the read: read at most one byte past the cap.
    QByteArray bytes;
    // One spare byte shows whether the file has grown: for a reported size of 100 the buffer holds
    // 101, and an unchanged file ends the loop with 100 filled.
    bytes.resize(static_cast<qsizetype>(std::min<qint64>(facts.st_size, cap) + 1));
    qsizetype filled = 0;
    while (filled < bytes.size()) {
        const ssize_t count = ::read(file.get(), bytes.data() + filled, static_cast<size_t>(bytes.size() - filled));
        if (count < 0) {
            // An interrupted read delivered nothing and is repeated.
            if (errno == EINTR)
                continue;
            return { ReadStatus::failed, {} };
        }
        if (count == 0)
            break;
        filled += count;
        // A full buffer means the file is larger than reported. The buffer doubles, for example
        // from 101 to 202, but stops at one byte over the cap; filling that last byte is what the
        // test after the loop detects.
        if (filled == bytes.size() && filled <= cap)
            bytes.resize(std::min<qsizetype>(bytes.size() * 2, static_cast<qsizetype>(cap) + 1));
    }
    if (filled > cap)
        return { ReadStatus::tooLarge, {} };
    bytes.truncate(filled);
    // The location is looked up once more from the descriptor. If that fails, the bytes are still
    // returned, with an empty location.
    return { ReadStatus::read, bytes, QFile::decodeName(scanDescriptorPath(file.get()).value_or(QByteArray())) };
}

bool existsInside(const QString &path, const QString &root)
{
    // O_PATH gives a handle to the entry without opening its content, so read permission on it is
    // not needed and a named pipe does not block.
    const ScanDescriptor entry(::open(QFile::encodeName(path).constData(), O_PATH | O_CLOEXEC));
    if (entry.get() < 0 || !scanDescriptorInside(entry.get(), root))
        return false;
    struct stat facts
    {
    };
    return ::fstat(entry.get(), &facts) == 0 && (S_ISREG(facts.st_mode) || S_ISDIR(facts.st_mode));
}

QStringList namesInside(const QString &path, const QString &root)
{
    // O_DIRECTORY makes the open fail for anything that is not a folder, so such a path gives an
    // empty list.
    ScanDescriptor folder(::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0 || !scanDescriptorInside(folder.get(), root))
        return {};
    DIR *listing = ::fdopendir(folder.get());
    if (listing == nullptr)
        return {};
    // From here on the listing owns the descriptor and closedir closes it. Without the release it
    // would be closed twice.
    folder.release();
    QStringList names;
    // The bound counts the names taken, not the entries seen.
    while (names.size() < maxFolderEntries) {
        errno = 0;
        const dirent *entry = ::readdir(listing);
        if (entry == nullptr)
            break;
        const QByteArray raw(entry->d_name);
        if (raw == "." || raw == "..")
            continue;
        // A name that is not valid in the file-name encoding could neither be shown as it is
        // nor be found again by the path an item carries: it is passed over.
        const QString name = QFile::decodeName(raw);
        if (QFile::encodeName(name) == raw)
            names.append(name);
    }
    ::closedir(listing);
    return names;
}

} // namespace quenby::SetupScan
