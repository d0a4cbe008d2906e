/*
 * Judges a typed start-up line by its text alone: which file makes it unfit to run as root, and
 * whether it is really a package install. Shared patterns, each built on first use, find paths and
 * names; rootRefusal() tries them from plain places to scripts run through a shell, and the first
 * hit is the answer. packageOf() reads an install line into a list and names, and installCommand()
 * writes one back. The last functions measure the entries against the length limit.
 */
#include "StartupRules.h"

#include "Profiles/StartupCopy.h"
#include "Profiles/StartupEntry.h"

#include <QRegularExpression>
#include <QStringView>
#include <QtGlobal>

#include <array>

using namespace Qt::Literals::StringLiterals;

namespace quenby::StartupRules {
namespace {

// The six blank characters, written out: PCRE's \s and \v would also take other spaces.
#define STARTUP_BLANKS R"(\x20\t\n\r\f\x0B)"
// A match begins the text or follows a blank, a quote or a shell punctuation mark, so the
// "/tmp" inside "/usr/tmp" or "x/tmp" is not a place of its own.
#define STARTUP_START_GUARD R"((?<![^)" STARTUP_BLANKS R"('"=:(`;&|<>{},]))"
// A place ends where the word ends or a path goes on below it, so "/tmpdir" is not "/tmp".
#define STARTUP_END_GUARD R"((?=\z|[)" STARTUP_BLANKS R"('";|&)<>`{},/]))"
// A slash is not in the excluded set, so a run of these takes in a whole path and not just one
// piece of it.
#define STARTUP_PATH_CHARACTER R"([^)" STARTUP_BLANKS R"('";|&)<>`{},])"
// May match nothing, so a bare "/tmp" is found as well as "/tmp/a/b", which is captured whole.
#define STARTUP_PATH_REST "(?:/?" STARTUP_PATH_CHARACTER "*)"

// Patterns are constants of this file: one that does not compile is a programming error.
QRegularExpression startupPattern(const char *pattern)
{
    // Latin-1 is enough as the patterns are plain ASCII. A bad one ends the program at its first
    // use.
    QRegularExpression expression(QString::fromLatin1(pattern));
    if (!expression.isValid())
        qFatal("start-up pattern does not compile: %s", qPrintable(expression.errorString()));
    // Compiled now, so matching later only reads the shared object.
    expression.optimize();
    return expression;
}

// Anchors both ends, so a name has to fit from its first to its last character: "jq;ls" doesn't
// pass for beginning with "jq".
QRegularExpression startupWholePattern(const char *pattern)
{
    return startupPattern(QRegularExpression::anchoredPattern(QString::fromLatin1(pattern)).toLatin1().constData());
}

bool matchesStartupPattern(const QRegularExpression &pattern, const QString &text)
{
    return pattern.match(text).hasMatch();
}

// Words that run the file named after them.
bool isStartupShell(QStringView word)
{
    return word == u"bash" || word == u"sh" || word == u"source" || word == u".";
}

// Words that run the command after them.
bool isStartupLeader(QStringView word)
{
    return word == u"sudo" || word == u"exec" || word == u"env" || word == u"command";
}

// Each prefix ends in a slash, so "/optional/x" is not taken for a path below "/opt". A script
// given by another absolute path, or by a relative one, is refused.
constexpr std::array<QStringView, 7> kRootOwnedScriptPrefixes {
    u"/usr/",
    u"/opt/",
    u"/etc/",
    u"/root/",
    u"/bin/",
    u"/sbin/",
    u"/var/lib/larkwell/",
};

bool isStartupQuote(QChar c)
{
    return c == u'\'' || c == u'"';
}

// Quotes are stripped without pairing them, because splitting at blanks cuts a quoted text apart:
// "a b" in quotes leaves one word with only the opening quote and one with only the closing quote.
QString withoutEdgeQuotes(QString word)
{
    qsizetype begin = 0;
    while (begin < word.size() && isStartupQuote(word.at(begin)))
        ++begin;
    word.remove(0, begin);
    qsizetype end = word.size();
    while (end > 0 && isStartupQuote(word.at(end - 1)))
        --end;
    word.truncate(end);
    return word;
}

// The script a segment runs through a shell word, when the segment runs one from a file.
std::optional<QString> scriptOfSegment(const QString &segment)
{
    QStringList words = segment.split(spaces(), Qt::SkipEmptyParts);
    for (QString &word : words)
        word = withoutEdgeQuotes(std::move(word));

    // First finds the word that is really run, past leaders, their options and assignments. In
    // "A=1 sudo -E bash -x run.sh" the walk stops at "bash", and the loop below then passes "-x"
    // and returns "run.sh".
    qsizetype at = 0;
    bool inLeaderOptions = false;
    for (; at < words.size(); ++at) {
        const QString &word = words.at(at);
        if (isStartupLeader(word)) {
            inLeaderOptions = true;
            continue;
        }
        // A leader's options may come as a run ("sudo -E -H bash x"); each is passed over so
        // the shell after them is still found.
        if (inLeaderOptions && word.startsWith(u'-'))
            continue;
        // After an assignment the leader's options are over, so a word with a leading dash now
        // ends the walk.
        if (matchesStartupPattern(assignment(), word)) {
            inLeaderOptions = false;
            continue;
        }
        break;
    }
    // A segment with no words left, or one whose command is not a shell word, runs no script in
    // the sense meant here.
    if (at >= words.size() || !isStartupShell(words.at(at)))
        return std::nullopt;

    for (qsizetype next = at + 1; next < words.size(); ++next) {
        const QString &word = words.at(next);
        // This option's name is a word of its own and must not pass for the script: "bash -o
        // pipefail run.sh" gives "run.sh". The step here and the loop's own step pass both words.
        if (word == u"-o"_s || word == u"+o"_s) {
            ++next;
            continue;
        }
        // The script comes from the text or standard input: no file runs.
        if (word == u"-c"_s || word == u"-s"_s || word == u"-"_s)
            return std::nullopt;
        if (word.startsWith(u'-') || word.startsWith(u'+'))
            continue;
        // Only the first plain word is judged, since the words after it are the script's
        // arguments.
        for (const QStringView prefix : kRootOwnedScriptPrefixes) {
            if (word.startsWith(prefix))
                return std::nullopt;
        }
        return word;
    }
    return std::nullopt;
}

// Cuts at single characters, so "&&" leaves an empty segment between its two signs. That does no
// harm, as a segment without words runs nothing.
const QRegularExpression &startupSegmentBreaks()
{
    static const QRegularExpression pattern = startupPattern(R"([;&|\n(){}`])");
    return pattern;
}

// Each name must fit the manager's own pattern and the general one, which adds the length limit.
// An empty list fails, so "apt-get install -y" with no name is not a package line.
bool packageNamesFit(const QStringList &names, const QRegularExpression &managerPattern)
{
    for (const QString &name : names) {
        if (!matchesStartupPattern(managerPattern, name) || !matchesStartupPattern(packageNameOnly(), name))
            return false;
    }
    return !names.isEmpty();
}

// QChar::isSpace() doesn't count U+FEFF, the byte order mark that pasted text can bring along, so
// it is named here.
bool isStartupTrimmed(QChar c)
{
    return c.isSpace() || c == QChar(0xFEFF);
}

QString trimmedForPackage(const QString &line)
{
    qsizetype begin = 0;
    qsizetype end = line.size();
    while (begin < end && isStartupTrimmed(line.at(begin)))
        ++begin;
    while (end > begin && isStartupTrimmed(line.at(end - 1)))
        --end;
    return line.mid(begin, end - begin);
}

} // namespace

// Two or more slashes, which rootRefusal() folds into one before it looks for places.
const QRegularExpression &slashes()
{
    static const QRegularExpression pattern = startupPattern("/{2,}");
    return pattern;
}

const QRegularExpression &spaces()
{
    static const QRegularExpression pattern = startupPattern("[" STARTUP_BLANKS "]+");
    return pattern;
}

// The guards keep a place from matching inside a longer word, and the rest of the path is captured
// with it, so the refusal can name "/tmp/x/run.sh" and not just "/tmp".
const QRegularExpression &agentPlaces()
{
    static const QRegularExpression pattern = startupPattern(STARTUP_START_GUARD
        "(?:/workspace|/home/agent|/var/tmp|/tmp|/dev/shm|/run/lock|/var/crash|~agent|~)" STARTUP_END_GUARD
            STARTUP_PATH_REST);
    return pattern;
}

// The lookahead keeps longer names such as $HOMEPAGE out; the braced form ends itself. A path
// after the variable is captured too. There is no start guard, so the variable is found in the
// middle of a word as well.
const QRegularExpression &homeVariable()
{
    static const QRegularExpression pattern
        = startupPattern(R"(\$(?:HOME(?![A-Za-z0-9_])|\{HOME\})(?:/)" STARTUP_PATH_CHARACTER "*)?");
    return pattern;
}

const QRegularExpression &absolute()
{
    static const QRegularExpression pattern = startupPattern(STARTUP_START_GUARD "/" STARTUP_PATH_CHARACTER "*");
    return pattern;
}

// Anchored at the start only, because the value may be anything, even nothing: "A=" is an
// assignment too.
const QRegularExpression &assignment()
{
    static const QRegularExpression pattern = startupPattern(R"(\A[A-Za-z_][A-Za-z0-9_]*=)");
    return pattern;
}

const QRegularExpression &aptName()
{
    static const QRegularExpression pattern = startupWholePattern("[a-z0-9][a-z0-9.+-]*");
    return pattern;
}

// The scope is optional but must be complete: "@scope/tool" and "tool" fit, "@scope" alone
// doesn't.
const QRegularExpression &npmName()
{
    static const QRegularExpression pattern = startupWholePattern("(?:@[a-z0-9][a-z0-9._-]*/)?[a-z0-9][a-z0-9._-]*");
    return pattern;
}

const QRegularExpression &uvName()
{
    static const QRegularExpression pattern = startupWholePattern("[A-Za-z0-9][A-Za-z0-9._-]*");
    return pattern;
}

// One first character and up to 199 more make 200 the longest name. The lookahead refuses ".."
// only as a whole path piece, so "a/../b" fails while "a..b" passes.
const QRegularExpression &packageNameOnly()
{
    static const QRegularExpression pattern
        = startupWholePattern(R"((?!(?:[^/]*/)*\.\.(?:/|\z))[A-Za-z0-9@][A-Za-z0-9@/._+=:-]{0,199})");
    return pattern;
}

QStringList all(const QRegularExpression &pattern, const QString &text)
{
    QStringList matches;
    QRegularExpressionMatchIterator found = pattern.globalMatch(text);
    while (found.hasNext())
        matches.append(found.next().captured(0));
    return matches;
}

// Keeps the empty pieces: "a;;b" cut at each ";" gives "a", an empty piece and "b". A text without
// a match comes back as its one piece.
QStringList split(const QString &text, const QRegularExpression &pattern)
{
    QStringList pieces;
    qsizetype from = 0;
    QRegularExpressionMatchIterator found = pattern.globalMatch(text);
    while (found.hasNext()) {
        const QRegularExpressionMatch match = found.next();
        pieces.append(text.mid(from, match.capturedStart(0) - from));
        from = match.capturedEnd(0);
    }
    pieces.append(text.mid(from));
    return pieces;
}

// Slashes are folded first, or "/home//agent/x" would slip past the places below. The path
// returned is therefore the folded one, which can differ from what was typed.
std::optional<QString> rootRefusal(const QString &line)
{
    QString text = line;
    text.replace(slashes(), u"/"_s);

    if (const QRegularExpressionMatch place = agentPlaces().match(text); place.hasMatch())
        return place.captured(0);
    if (const QRegularExpressionMatch home = homeVariable().match(text); home.hasMatch())
        return home.captured(0);
    // A path that climbs or stands still on the way ("/usr/../home/agent/x") can end anywhere.
    for (const QString &path : all(absolute(), text)) {
        // Whole pieces are compared, so a name that merely begins with dots, such as "/srv/..x",
        // isn't caught by this.
        for (const QString &piece : path.split(u'/')) {
            if (piece == u"."_s || piece == u".."_s)
                return path;
        }
    }
    // Last come scripts that the path patterns don't catch. "cd /srv && bash run.sh" names no
    // agent place, yet its last segment runs "run.sh", which is returned.
    for (const QString &segment : split(text, startupSegmentBreaks())) {
        if (std::optional<QString> script = scriptOfSegment(segment))
            return script;
    }
    return std::nullopt;
}

QString rootRefusalWords(const QString &file)
{
    return StartupCopy::refusalLead.toString() + u' ' + StartupCopy::refusalRest(file);
}

// Root is the default and the agent the way out: a line that would be refused as root is suggested
// for the agent instead.
StartupRunAs suggestedRunAs(const QString &line)
{
    return rootRefusal(line) ? StartupRunAs::agent() : StartupRunAs::root();
}

std::optional<Package> packageOf(const QString &line)
{
    // The blank pattern also matches line breaks, so without this test two lines would be read as
    // one command with extra words.
    if (line.contains(u'\n') || line.contains(u'\r'))
        return std::nullopt;
    const QStringList words = trimmedForPackage(line).split(spaces(), Qt::SkipEmptyParts);
    // The shortest forms have three words, and this makes the reads of words 0 to 2 below valid.
    if (words.size() < 3)
        return std::nullopt;
    const QString &tool = words.at(0);

    if ((tool == u"apt-get"_s || tool == u"apt"_s) && words.at(1) == u"install"_s) {
        // The "-y" is passed over only in this place. Elsewhere it is taken as a name and fails
        // the apt pattern, which allows no leading dash. "apt install -y jq curl" gives the names
        // jq and curl.
        const qsizetype first = words.at(2) == u"-y"_s ? 3 : 2;
        const QStringList names = words.mid(first);
        if (!packageNamesFit(names, aptName()))
            return std::nullopt;
        return Package { PlatformSoftwareList::apt, names };
    }
    // Exactly four words, so one package a line: "npm i -g a b" stays an ordinary command.
    if (tool == u"npm"_s && words.size() == 4 && (words.at(1) == u"i"_s || words.at(1) == u"install"_s)
        && words.at(2) == u"-g"_s) {
        if (!packageNamesFit({ words.at(3) }, npmName()))
            return std::nullopt;
        return Package { PlatformSoftwareList::npm, { words.at(3) } };
    }
    if (tool == u"uv"_s && words.size() == 4 && words.at(1) == u"tool"_s && words.at(2) == u"install"_s) {
        if (!packageNamesFit({ words.at(3) }, uvName()))
            return std::nullopt;
        return Package { PlatformSoftwareList::uv, { words.at(3) } };
    }
    // Goes into the uv list, so once it is a package its row reads "uv tool install" and no longer
    // "pipx install".
    if (tool == u"pipx"_s && words.size() == 3 && words.at(1) == u"install"_s) {
        if (!packageNamesFit({ words.at(2) }, uvName()))
            return std::nullopt;
        return Package { PlatformSoftwareList::uv, { words.at(2) } };
    }
    return std::nullopt;
}

QString installCommand(PlatformSoftwareList list, const QString &name)
{
    // The lists without an install form of their own share the apt line with apt itself; the
    // editor's package rows ask for apt, npm and uv only.
    switch (list.value()) {
    case PlatformSoftwareList::uv:
        return u"uv tool install "_s + name;
    case PlatformSoftwareList::npm:
        return u"npm install -g "_s + name;
    case PlatformSoftwareList::apt:
    case PlatformSoftwareList::languages:
    case PlatformSoftwareList::allow:
        break;
    }
    return u"apt-get install -y "_s + name;
}

// QString::size() counts UTF-16 units, so a character outside the basic plane, such as most emoji,
// adds two. Nothing is added for breaks between entries.
qsizetype setupLength(const QList<StartupEntry> &entries)
{
    qsizetype length = 0;
    for (const StartupEntry &entry : entries)
        length += entry.text().size();
    return length;
}

// A text of exactly setupLimit units still fits. One unit more gives 1, so a value returned from
// here is at least 1.
std::optional<qsizetype> setupExcess(const QList<StartupEntry> &entries)
{
    const qsizetype length = setupLength(entries);
    if (length <= setupLimit)
        return std::nullopt;
    return length - setupLimit;
}

std::optional<QString> setupProblem(const QList<StartupEntry> &entries)
{
    const std::optional<qsizetype> excess = setupExcess(entries);
    if (!excess)
        return std::nullopt;
    return StartupCopy::setupOver(*excess);
}

} // namespace quenby::StartupRules

// Unity builds put other sources after this one.
#undef STARTUP_BLANKS
#undef STARTUP_START_GUARD
#undef STARTUP_END_GUARD
#undef STARTUP_PATH_CHARACTER
#undef STARTUP_PATH_REST
