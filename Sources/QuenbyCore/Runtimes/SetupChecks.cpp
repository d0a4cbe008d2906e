/*
 * Decides for one setup item at a time whether it can go to a pod, and says in a sentence what
 * stands in the way; no sentence means that nothing was found. check() is the entry: it passes
 * items to reason(), which picks a routine by the type of the payload, but handles memory files
 * itself so that a path in them becomes a note. The routines return their first finding, so the
 * order of their tests decides which sentence is shown. They share a few text tests for programs,
 * secrets and paths. The list of this computer's home folders is shared by all threads and guarded
 * by a mutex.
 */
#include "Runtimes/SetupChecks.h"

#include "Runtimes/MacOnlyCommand.h"
#include "Runtimes/SetupItem.h"
#include "Runtimes/SetupProvider.h"
#include "Support/DecodingError.h"
#include "Support/JSONValue.h"
#include "Support/RegularFile.h"
#include "Support/TextRules.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QRegularExpressionMatch>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby::SetupChecks {

namespace {

// The file's text; nothing when it cannot be read, is too large or is not UTF-8.
std::optional<QString> checksReadText(const QString &path)
{
    // The read is asked to refuse a link at the end of the path, which covers a file that is
    // replaced by a link after fileReason or checksWalk looked at it.
    const std::optional<QByteArray> bytes = RegularFile::read(path, readLimit, RegularFile::FinalLink::refuse);
    if (!bytes)
        return std::nullopt;
    return TextRules::strictUtf8(*bytes);
}

std::optional<QString> checksLinkDestination(const QString &path)
{
    const QByteArray encoded = QFile::encodeName(path);
    std::string destination(4096, '\0');
    const ssize_t length = ::readlink(encoded.constData(), destination.data(), destination.size());
    // readlink writes no terminator and cuts a long target without an error. A result that fills
    // all 4096 bytes may have been cut, so it counts as no answer.
    if (length < 0 || size_t(length) >= destination.size())
        return std::nullopt;
    return QFile::decodeName(QByteArray(destination.data(), qsizetype(length)));
}

// The result of checksWalk. `link` is the bare name of the link that ended the walk; when it is
// set, `files` holds only what was met before it.
struct ChecksWalk
{
    QStringList files;
    std::optional<QString> link;
};

// The names in a folder, sorted so the walk, and with it the first link or file named,
// does not depend on the order the file system hands them out.
QStringList checksFolderNames(const QString &folder)
{
    QStringList names;
    DIR *directory = ::opendir(QFile::encodeName(folder).constData());
    // A folder that cannot be opened looks like an empty one, so the walk passes over it.
    if (!directory)
        return names;
    while (const dirent *entry = ::readdir(directory)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        names.append(QFile::decodeName(name));
    }
    ::closedir(directory);
    std::sort(names.begin(), names.end());
    return names;
}

// Every regular file below `folder`, depth first, each folder's entries before the next
// sibling; stops at the first link. An explicit stack keeps a deep tree off the call stack.
ChecksWalk checksWalk(const QString &folder)
{
    ChecksWalk walk;
    // A folder on the way down. `next` is the index of the first name not yet visited, which lets
    // the folder go on where it stopped once a subfolder is done.
    struct Pending
    {
        QString folder;
        QStringList names;
        qsizetype next = 0;
    };
    std::vector<Pending> stack;
    stack.push_back(Pending { folder, checksFolderNames(folder) });
    while (!stack.empty()) {
        // Valid only until the stack changes: push_back may move the elements. The name and the
        // path are therefore copied out first, and the push is the last step of a round.
        Pending &top = stack.back();
        if (top.next >= top.names.size()) {
            stack.pop_back();
            continue;
        }
        const QString name = top.names[top.next++];
        const QString path = top.folder + u'/' + name;
        struct stat facts
        {
        };
        // lstat, not stat, so that a link shows as a link and is not followed out of the folder or
        // round in a circle. An entry that has vanished since the listing is skipped.
        if (::lstat(QFile::encodeName(path).constData(), &facts) != 0)
            continue;
        if (S_ISLNK(facts.st_mode)) {
            walk.link = name;
            return walk;
        }
        // Sockets, pipes and devices fit neither branch and are passed over.
        if (S_ISREG(facts.st_mode)) {
            walk.files.append(path);
        } else if (S_ISDIR(facts.st_mode)) {
            QStringList names = checksFolderNames(path);
            stack.push_back(Pending { path, std::move(names) });
        }
    }
    return walk;
}

// This computer's home folders as the password database has them: the people's folders under
// /home and the user's own. System accounts' homes (/bin, /var/lib/...) are left out: a pod
// has those folders too.
QStringList checksMachineHomes()
{
    QStringList homes;
    const auto take = [&homes](const char *raw) {
        if (!raw)
            return;
        const QString home = QFile::decodeName(raw);
        // "/home/" has six characters, so a longer text has at least one more after it, and the
        // bare parent folder is not taken for a home.
        if (home.startsWith(u"/home/"_s) && home.size() > 6 && !homes.contains(home))
            homes.append(home);
    };
    ::setpwent();
    // The reading position in the password database is shared by the whole process. localHomes
    // holds its lock while it calls this, so two of these loops do not disturb each other.
    while (const struct passwd *entry = ::getpwent())
        take(entry->pw_dir);
    ::endpwent();
    // The user's own home counts wherever it lies, "/srv/me" for example. "/" is left out because
    // every absolute path would lie inside it.
    const QString own = QDir::homePath();
    if (own != u"/"_s && !homes.contains(own))
        homes.append(own);
    return homes;
}

// `homes` is empty until localHomes first needs the list, and again after setLocalHomes is given
// nothing. It is read and written with `lock` held.
struct ChecksHomes
{
    std::mutex lock;
    std::optional<QStringList> homes;
};

ChecksHomes &checksHomes()
{
    static ChecksHomes homes;
    return homes;
}

// A path runs to white space, a quote, a backtick, ")", "]" or ",", as in macPath().
bool checksPathCharacter(QChar c)
{
    return !(c.isSpace() || c == u'"' || c == u'\'' || c == u'`' || c == u')' || c == u']' || c == u',');
}

// These characters may also stand inside a path, so callers cut them from its end only:
// "/home/me/a.txt." loses the last dot and keeps the first.
bool checksTrailingPunctuation(QChar c)
{
    return c == u'.' || c == u':' || c == u';';
}

// The earliest path in the text that is one of this computer's home folders or inside one
// ("/home/me" does not begin "/home/meg/x"): where it starts and how long it is.
std::optional<std::pair<qsizetype, qsizetype>> checksFirstHomePath(const QString &text, const QStringList &homes)
{
    std::optional<std::pair<qsizetype, qsizetype>> first;
    for (QString home : homes) {
        // "/home/me/" and "/home/me" are searched for alike. A home of "/" keeps its single
        // character and is dropped by the size test below.
        while (home.size() > 1 && home.endsWith(u'/'))
            home.chop(1);
        if (!home.startsWith(u'/') || home.size() < 2)
            continue;
        // The search for one home stops at the best start found so far, so the earliest path wins
        // whatever the order of the homes.
        for (qsizetype at = text.indexOf(home); at >= 0 && (!first || at < first->first);
             at = text.indexOf(home, at + 1)) {
            qsizetype end = at + home.size();
            while (end < text.size() && checksPathCharacter(text[end]))
                ++end;
            // Sentence punctuation after the path is not part of it ("in /home/me.").
            qsizetype kept = end;
            while (kept > at + home.size() && checksTrailingPunctuation(text[kept - 1]))
                --kept;
            // Inside the folder, or the folder itself in a list ("/home/me:/usr/bin").
            const QChar next = kept > at + home.size() ? text[at + home.size()] : QChar(u'/');
            // In "/home/me." only punctuation follows the folder, so `next` stands as "/" and the
            // place counts. In "/home/meg/x" it is "g", and the search goes on one character
            // further.
            if (next != u'/' && next != u':' && next != u';')
                continue;
            // The length still includes punctuation at the end; checksFirstMacPath cuts that off.
            first = std::pair { at, end - at };
            break;
        }
    }
    return first;
}

// The first path in the text that a pod does not have, without the sentence punctuation that
// follows it: a Mac's, or one in this computer's home folders.
struct ChecksFoundPath
{
    QString path;
    bool onThisComputer = false;
};

std::optional<ChecksFoundPath> checksFirstMacPath(const QString &text)
{
    const QRegularExpressionMatch match = macPath().match(text);
    const std::optional<std::pair<qsizetype, qsizetype>> home = checksFirstHomePath(text, localHomes());
    ChecksFoundPath found;
    // The path that starts earlier in the text is named. When both start at the same place, as
    // with a local home under /Users, the Mac pattern is taken.
    if (home && (!match.hasMatch() || home->first < match.capturedStart(0)))
        found = ChecksFoundPath { text.mid(home->first, home->second), true };
    else if (match.hasMatch())
        found = ChecksFoundPath { match.captured(0), false };
    else
        return std::nullopt;
    // The Mac pattern takes in closing punctuation as well: "/Users/me/a.txt." is captured whole
    // and loses its last dot here.
    while (!found.path.isEmpty() && checksTrailingPunctuation(found.path.back()))
        found.path.chop(1);
    return found;
}

QString checksPathSentence(const ChecksFoundPath &found)
{
    if (found.onThisComputer)
        return u"Points at a folder on this computer ("_s + found.path + u')';
    return u"Points at a Mac folder ("_s + found.path + u')';
}

QString checksRuntimeHome(const SetupItem &item, const QString &userHome)
{
    return userHome + u'/' + item.provider.macHome();
}

QString checksCouldNotRead(const QString &what)
{
    return u"Couldn\u2019t read "_s + what;
}

std::optional<JSONValue> checksParseJson(const QString &text)
{
    try {
        return JSONValue::fromJSON(text.toUtf8());
    } catch (const DecodingError &) {
        return std::nullopt;
    }
}

// The command of a JSON MCP server, the program followed by its arguments; nothing when it
// names no program.
QStringList checksServerCommands(const JSONValue::Object &server)
{
    const std::optional<QString> command = server.value(u"command"_s).string();
    if (!command)
        return {};
    QStringList words { *command };
    if (const std::optional<JSONValue::Array> args = server.value(u"args"_s).array()) {
        QStringList texts;
        for (const JSONValue &arg : *args) {
            const std::optional<QString> text = arg.string();
            // One argument that is not text drops them all: ["-y", 3] leaves just the program.
            if (!text)
                return { *command };
            texts.append(*text);
        }
        words.append(texts);
    }
    // Program and arguments become one line, "npx" with ["-y", "pkg"] giving "npx -y pkg", so the
    // path test in commandReason sees the arguments too.
    return { words.join(u' ') };
}

// The names the server's own environment provides: a plain value counts, a value that
// refers on to another secret does not.
QSet<QString> checksServerDefined(const JSONValue::Object &server, const QSet<QString> &keys)
{
    QSet<QString> defined = keys;
    if (const std::optional<JSONValue::Object> env = server.value(u"env"_s).object()) {
        for (auto it = env->cbegin(); it != env->cend(); ++it) {
            const std::optional<QString> text = it.value().string();
            // {"A":"x","B":"${TOKEN}"} adds A but not B, so TOKEN still has to come from `keys`. A
            // value that is not text counts as provided.
            if (!(text && text->contains(u"${"_s)))
                defined.insert(it.key());
        }
    }
    return defined;
}

// Looks for a missing secret first, then at the commands, then for paths. A server that lacks both
// a key and a program is therefore reported for the key, and the program shows once the key is
// there.
std::optional<QString> checksJsonReason(const SetupItem &item, const SetupItem::JsonPayload &payload,
    const QSet<QString> &installed, const QSet<QString> &keys)
{
    const std::optional<JSONValue> value = checksParseJson(payload.value);
    if (!value)
        return checksCouldNotRead(item.name);

    QStringList commands;
    const std::optional<JSONValue::Object> object = value->object();
    if (item.kind == SetupItem::Kind::mcpServer && object) {
        commands = checksServerCommands(*object);
        // Searches the raw JSON, so a reference counts wherever in the server's entry it stands.
        if (std::optional<QString> secret = missingSecret(payload.value, checksServerDefined(*object, keys)))
            return secret;
    } else if (item.kind == SetupItem::Kind::setting && item.name == u"statusLine"_s && object) {
        if (const std::optional<QString> command = object->value(u"command"_s).string())
            commands = { *command };
    }
    if (std::optional<QString> found = commandReason(commands, installed))
        return found;
    // Runs for other settings as well, since a path may stand under any key and not just in a
    // command.
    return pathReason(payload.value);
}

std::optional<QString> checksHookReason(const SetupItem::HookPayload &payload, const QSet<QString> &installed)
{
    // An entry that cannot be read still runs nothing the cloud lacks; it is looked at as an
    // empty command and for paths.
    QString command;
    if (const std::optional<JSONValue> entry = checksParseJson(payload.entry)) {
        // A missing "command" and one that is not text both leave the command empty, which
        // commandReason passes over.
        if (const std::optional<QString> text = entry->member(u"command"_s).value_or(JSONValue()).string())
            command = *text;
    }
    if (std::optional<QString> found = commandReason({ command }, installed))
        return found;
    return pathReason(payload.entry);
}

// Works on the text line by line instead of parsing it. Only the "command" string goes through the
// program tests; arguments are covered by the path test over the whole text. Names of secrets are
// looked up in `keys` alone.
std::optional<QString> checksTomlReason(const SetupItem &item, const SetupItem::TomlPayload &payload,
    const QSet<QString> &installed, const QSet<QString> &keys)
{
    QStringList commands;
    if (item.kind == SetupItem::Kind::mcpServer) {
        if (const std::optional<QString> command = tomlString(payload.text, u"command"))
            commands = { *command };
        if (std::optional<QString> secret = missingSecret(payload.text, keys))
            return secret;
    }
    if (std::optional<QString> found = commandReason(commands, installed))
        return found;
    return pathReason(payload.text);
}

} // namespace

// commandReason accepts these names before any installed tool is considered. The comparison is
// exact, case included, and a name added here no longer gives a "Needs ..." sentence.
const QSet<QString> &machinePrograms()
{
    static const QSet<QString> programs { u"node"_s, u"npx"_s, u"npm"_s, u"corepack"_s, u"python3"_s, u"bash"_s,
        u"sh"_s, u"git"_s, u"gh"_s, u"jq"_s, u"curl"_s, u"rg"_s, u"make"_s, u"env"_s, u"tar"_s, u"unzip"_s, u"less"_s,
        u"cat"_s, u"echo"_s, u"printf"_s, u"sed"_s, u"awk"_s, u"grep"_s, u"head"_s, u"tail"_s, u"date"_s, u"test"_s,
        u"true"_s, u"claude"_s, u"codex"_s };
    return programs;
}

const QRegularExpression &macPath()
{
    static const QRegularExpression pattern = [] {
        // A path runs to white space, a quote, a backtick, ")", "]" or ",". Alternatives are
        // tried in this order at each position.
        const QString rest = uR"([^\s"'`)\],])"_s;
        // "/Users/" needs at least one more character, while the other folders also match bare. In
        // "~/Library/x" the match begins at "~", the earlier position, although "/Library/" would
        // fit one character later. The Unicode option widens what counts as white space beyond
        // ASCII.
        QRegularExpression expression(u"/Users/"_s + rest + u"+|/Applications/"_s
                + rest + u"*|/opt/homebrew"_s + rest + u"*|/System/"_s + rest + u"*|/Library/"_s + rest
                + u"*|~/Library"_s + rest + u'*',
            QRegularExpression::UseUnicodePropertiesOption);
        // Compiled here, once, so threads that share it later only read it.
        expression.optimize();
        return expression;
    }();
    return pattern;
}

QStringList localHomes()
{
    ChecksHomes &homes = checksHomes();
    const std::lock_guard guard(homes.lock);
    if (!homes.homes)
        homes.homes = checksMachineHomes();
    // The copy is made while the lock is held, so a caller's list is not changed by a later
    // setLocalHomes.
    return *homes.homes;
}

// Replaces the list for the whole process. Given nothing, it clears the list, and the next
// localHomes call reads the password database again.
void setLocalHomes(std::optional<QStringList> homes)
{
    ChecksHomes &shared = checksHomes();
    const std::lock_guard guard(shared.lock);
    shared.homes = std::move(homes);
}

const QRegularExpression &reference()
{
    static const QRegularExpression pattern = [] {
        // Captures the name alone. "$NAME" and "${NAME:-x}" do not match, since braces are
        // required and the closing one must follow the name directly.
        QRegularExpression expression(uR"(\$\{([A-Za-z_][A-Za-z0-9_]*)\})"_s);
        expression.optimize();
        return expression;
    }();
    return pattern;
}

SetupVerdict check(
    const SetupItem &item, const QString &userHome, const QSet<QString> &installed, const QSet<QString> &keys)
{
    const auto *files = std::get_if<SetupItem::FilesPayload>(&item.payload);
    // Both conditions are needed: a memory item whose payload is not a file is judged by reason()
    // like the rest.
    if (item.kind != SetupItem::Kind::memory || !files)
        return SetupVerdict { item, reason(item, userHome, installed, keys), std::nullopt };

    // An instruction file is prose: a path in it is something to reword, not a reason to
    // leave the file behind.
    const QString file = checksRuntimeHome(item, userHome) + u'/' + files->path;
    // `false` switches off the path test only. A link, an unreadable location or a Mac-only
    // program still keeps the file from being imported.
    if (std::optional<QString> found = fileReason(file, files->path, false))
        return SetupVerdict { item, std::move(found), std::nullopt };
    // Text that cannot be read is taken as empty and so gives no note.
    const std::optional<ChecksFoundPath> path = checksFirstMacPath(checksReadText(file).value_or(QString()));
    if (!path)
        return SetupVerdict { item, std::nullopt, std::nullopt };
    return SetupVerdict { item, std::nullopt,
        u"Mentions a path on this computer ("_s + path->path + u"). Change it after importing."_s };
}

std::optional<QString> reason(
    const SetupItem &item, const QString &userHome, const QSet<QString> &installed, const QSet<QString> &keys)
{
    // The type of the payload picks the routine, not the item's kind. The return at the end serves
    // a payload that none of the tests recognises.
    if (const auto *files = std::get_if<SetupItem::FilesPayload>(&item.payload))
        return fileReason(checksRuntimeHome(item, userHome) + u'/' + files->path, files->path, true);
    if (const auto *json = std::get_if<SetupItem::JsonPayload>(&item.payload))
        return checksJsonReason(item, *json, installed, keys);
    if (const auto *hook = std::get_if<SetupItem::HookPayload>(&item.payload))
        return checksHookReason(*hook, installed);
    if (const auto *toml = std::get_if<SetupItem::TomlPayload>(&item.payload))
        return checksTomlReason(item, *toml, installed, keys);
    return checksCouldNotRead(item.name);
}

std::optional<QString> fileReason(const QString &location, const QString &relative, bool paths)
{
    struct stat facts
    {
    };
    // Comes before anything is opened, so a location that is itself a link is named as one and its
    // target is not walked.
    if (::lstat(QFile::encodeName(location).constData(), &facts) != 0)
        return checksCouldNotRead(relative);
    if (S_ISLNK(facts.st_mode))
        return u"Is a link to "_s + checksLinkDestination(location).value_or(u"somewhere else"_s);

    QStringList files;
    if (S_ISDIR(facts.st_mode)) {
        const ChecksWalk walk = checksWalk(location);
        // A link is reported before any file is read, so it outranks whatever the files contain.
        if (walk.link)
            return u"Contains a link ("_s + *walk.link + u')';
        files = walk.files;
    } else {
        files = { location };
    }

    for (const QString &file : std::as_const(files)) {
        const std::optional<QString> text = checksReadText(file);
        // An image, or another file that is not UTF-8 text, is no obstacle; the next file is
        // looked at.
        if (!text)
            continue;
        // The order is by file first: a path in the first file is reported before a program in the
        // second. Within one file the program comes first.
        if (const std::optional<QString> program = macOnlyInCode(*text))
            return u"Uses a Mac-only program ("_s + *program + u')';
        if (paths) {
            if (const std::optional<ChecksFoundPath> path = checksFirstMacPath(*text))
                return checksPathSentence(*path);
        }
    }
    return std::nullopt;
}

// Each command is tested as a whole for a Mac-only program and for a path, and only then piece by
// piece for programs a pod lacks. In "git status | foo" the first piece passes because git is in
// machinePrograms(), and the second gives "Needs foo, ..." unless foo is installed.
std::optional<QString> commandReason(const QStringList &commands, const QSet<QString> &installed)
{
    for (const QString &command : commands) {
        if (TextRules::trimmedBlanks(command).isEmpty())
            continue;
        if (const std::optional<QString> program = macOnlyIn(command))
            return u"Uses a Mac-only program ("_s + *program + u')';
        // Stands before the program lookup, so "/opt/homebrew/bin/node" is reported as a Mac
        // folder although "node" itself is in machinePrograms().
        if (std::optional<QString> path = pathReason(command))
            return path;
        for (const QString &segment : segments(command)) {
            const std::optional<QString> program = MacOnlyCommand::firstWord(segment);
            if (!program)
                continue;
            // The word as written is needed for the tests on "=" and ".app/", which look at the
            // start of the piece and not at the program firstWord returned.
            const QList<QStringView> pieces = QStringView(segment).split(u' ', Qt::SkipEmptyParts);
            const QString firstWord = pieces.isEmpty() ? *program : pieces.front().toString();
            // FOO=1 in front of a program sets a variable for it; the line is not read further.
            if (firstWord.contains(u'=') && !firstWord.startsWith(u'='))
                continue;
            if (firstWord.endsWith(u".app"_s) || firstWord.contains(u".app/"_s))
                return u"Is a Mac app ("_s + *program + u')';
            if (machinePrograms().contains(*program) || installed.contains(*program))
                continue;
            return u"Needs "_s + *program + u", which pods don\u2019t have"_s;
        }
    }
    return std::nullopt;
}

std::optional<QString> missingSecret(const QString &text, const QSet<QString> &defined)
{
    // Goes through the references in text order and names the first one without a value: "${A}
    // ${B}" with only A defined gives "Needs B. Add it in Keys".
    QRegularExpressionMatchIterator matches = reference().globalMatch(text);
    while (matches.hasNext()) {
        const QString name = matches.next().captured(1);
        if (!defined.contains(name))
            return u"Needs "_s + name + u". Add it in Keys"_s;
    }
    return std::nullopt;
}

std::optional<QString> pathReason(const QString &text)
{
    if (const std::optional<ChecksFoundPath> path = checksFirstMacPath(text))
        return checksPathSentence(*path);
    return std::nullopt;
}

std::optional<QString> macOnlyIn(QStringView command)
{
    for (const QString &segment : segments(command)) {
        const std::optional<QString> program = MacOnlyCommand::firstWord(segment);
        // "security" is added to the shared list in this test alone; the scan of an imported home
        // uses the list as it is.
        if (program && (MacOnlyCommand::names().contains(*program) || *program == u"security"_s))
            return program;
    }
    return std::nullopt;
}

// Only lines inside a ``` fence and lines that begin with "!" count as code. A sentence that
// merely mentions a Mac-only program does not hold a file back.
std::optional<QString> macOnlyInCode(QStringView text)
{
    bool inFence = false;
    for (const QStringView raw : TextRules::splitLines(text)) {
        const QStringView line = TextRules::trimmedBlanks(raw);
        // The fence line itself is not tested, so the "bash" of "```bash" is not taken for a
        // command. A fence that is never closed runs to the end of the text.
        if (line.startsWith(u"```")) {
            inFence = !inFence;
            continue;
        }
        QStringView command;
        if (inFence)
            command = line;
        else if (line.startsWith(u'!'))
            command = line.sliced(1);
        else
            continue;
        if (std::optional<QString> program = macOnlyIn(command))
            return program;
    }
    return std::nullopt;
}

QStringList segments(QStringView command)
{
    QStringList pieces;
    qsizetype start = 0;
    // Runs one step past the last character, so the end of the text closes the last piece as a
    // separator would. "a && b | c" gives "a", "b" and "c"; the empty piece between the two "&" is
    // dropped.
    for (qsizetype index = 0; index <= command.size(); ++index) {
        if (index < command.size()) {
            const QChar c = command[index];
            if (c != u'|' && c != u';' && c != u'&')
                continue;
        }
        const QStringView piece = TextRules::trimmedBlanks(command.sliced(start, index - start));
        if (!piece.isEmpty())
            pieces.append(piece.toString());
        start = index + 1;
    }
    return pieces;
}

std::optional<QString> tomlString(QStringView text, QStringView key)
{
    for (const QStringView raw : TextRules::splitLines(text)) {
        const QStringView line = TextRules::trimmedBlanks(raw);
        if (!line.startsWith(key))
            continue;
        const qsizetype equals = line.indexOf(u'=');
        // The text before "=" must equal the key. With the key "command", a line "command_timeout
        // = 5" passes the prefix test above and is turned away here.
        if (equals < 0 || TextRules::trimmedBlanks(line.first(equals)) != key)
            continue;
        const QStringView value = TextRules::trimmedBlanks(line.sliced(equals + 1));
        // Only a quoted value on the same line is taken. A number or an array sends the search on
        // to the next line.
        if (value.isEmpty() || (value.front() != u'"' && value.front() != u'\''))
            continue;
        const QStringView inside = value.sliced(1);
        // The value ends at the next quote of the kind that opened it: command = "sh -c 'x'" #
        // note gives sh -c 'x'. Without a closing quote the rest of the line is the value.
        const qsizetype close = inside.indexOf(value.front());
        return (close < 0 ? inside : inside.first(close)).toString();
    }
    return std::nullopt;
}

} // namespace quenby::SetupChecks
