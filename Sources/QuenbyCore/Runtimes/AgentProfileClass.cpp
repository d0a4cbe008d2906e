/*
 * Sorts a path from a runtime's settings folder into one of five classes by an ordered chain of
 * rules in which the first match decides. Input travels from profile(), which strips the folder's
 * own name, to classify(), which lower-cases the rest once and tests it. Refusals by name, pattern
 * or credential rule run before the projection, history and conversation checks, and setup is what
 * remains. Wildcard rules end in matches(), whose compiled expressions sit in one process-wide
 * cache behind a mutex.
 */
#include "AgentProfileClass.h"

#include "Agentd/PathExclusions.h"
#include "Runtimes/AgentAdapter.h"
#include "Runtimes/AgentAdapters.h"
#include "Support/DecodingError.h"
#include "Support/WordTable.h"

#include <QHash>
#include <QHashFunctions>
#include <QJsonValue>
#include <QRegularExpression>

#include <mutex>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// raw() indexes this table with the enum's number, so row i must hold case i: projection is 3 and
// row 3 reads "projection".
constexpr WordTable<AgentProfileClass::Case, 5> kProfileClassWords { {
    { AgentProfileClass::setup, u"setup" },
    { AgentProfileClass::conversation, u"conversation" },
    { AgentProfileClass::history, u"history" },
    { AgentProfileClass::projection, u"projection" },
    { AgentProfileClass::never, u"never" },
} };

static_assert(listsCasesInOrder(kProfileClassWords));

// Compiled patterns, kept for the life of the process: an import classifies every item of a
// settings folder against the same few catalogue patterns.
struct ProfilePatternCache
{
    std::mutex lock;
    // Keyed by the pattern as the caller spelled it, before lower-casing. Entries are not removed.
    QHash<QString, QRegularExpression> patterns;
};

ProfilePatternCache &profilePatternCache()
{
    static ProfilePatternCache cache;
    return cache;
}

QRegularExpression compileProfilePattern(const QString &pattern)
{
    QStringList converted;
    for (const QString &component : pattern.toLower().split(u'/')) {
        if (component == u"**"_s) {
            // "." alone stops at a line break, which would let a name holding one slip out
            // of a folder that is never shared.
            converted.append(u"[\\s\\S]*"_s);
            continue;
        }
        // Cutting at each star and joining with the wildcard keeps stars at either end: "*.json"
        // gives an empty piece and ".json". Escaping the pieces makes the dot literal.
        QStringList pieces;
        for (const QString &piece : component.split(u'*'))
            pieces.append(QRegularExpression::escape(piece));
        converted.append(pieces.join(u"[^/]*"_s));
    }
    // \A and \z rather than ^ and $: "$" also matches before a final line break.
    return QRegularExpression(u"\\A(?:"_s + converted.join(u'/') + u")\\z"_s);
}

bool profilePatternMatchesOnce(QStringView path, const QString &pattern)
{
    QRegularExpression expression;
    {
        // One lock spans lookup and insert, so two threads cannot both compile the same pattern.
        // The expression is copied out because a later insert may invalidate the iterator, and the
        // match then runs without holding up other threads.
        ProfilePatternCache &cache = profilePatternCache();
        const std::lock_guard guard(cache.lock);
        auto found = cache.patterns.constFind(pattern);
        if (found == cache.patterns.constEnd())
            found = cache.patterns.insert(pattern, compileProfilePattern(pattern));
        expression = *found;
    }
    return expression.match(path).hasMatch();
}

bool anyProfilePatternMatches(QStringView path, const QStringList &patterns)
{
    for (const QString &pattern : patterns) {
        if (AgentProfileClass::matches(path, pattern))
            return true;
    }
    return false;
}

// The git data of a plugin marketplace is the marketplace itself; every other ".git" is a
// repository's private history.
bool holdsPrivateGitData(const QStringList &components)
{
    for (qsizetype i = 0; i < components.size(); ++i) {
        if (components.at(i) != u".git"_s)
            continue;
        // In "plugins/marketplaces/name/.git" the ".git" is component 3, the lowest index that
        // passes. "plugins/marketplaces/.git" has it at 2 and counts as private.
        const bool marketplace = i >= 3 && components.at(0) == u"plugins"_s && components.at(1) == u"marketplaces"_s;
        if (!marketplace)
            return true;
    }
    return false;
}

// A rule with a slash is tested on the whole path, a bare name on each component. A bare
// "auth.json" therefore also refuses "backup/auth.json", and everything below a folder of that
// name.
bool matchesSharedOrCredentialRule(QStringView path, const QStringList &components, const QString &rule)
{
    if (rule.contains(u'/'))
        return AgentProfileClass::matches(path, rule);
    for (const QString &component : components) {
        if (AgentProfileClass::matches(component, rule))
            return true;
    }
    return false;
}

} // namespace

const std::array<AgentProfileClass, 5> AgentProfileClass::allCases { setup, conversation, history, projection, never };

std::optional<AgentProfileClass> AgentProfileClass::fromRaw(const QString &raw)
{
    if (const std::optional<Case> known = caseOf(kProfileClassWords, raw))
        return AgentProfileClass(*known);
    return std::nullopt;
}

QString AgentProfileClass::raw() const
{
    return kProfileClassWords[static_cast<size_t>(m_value)].raw.toString();
}

QJsonValue AgentProfileClass::encode() const
{
    return QJsonValue(raw());
}

AgentProfileClass AgentProfileClass::decode(const QJsonValue &value)
{
    // toString() yields a null string for other JSON types, so without this test a number would be
    // reported as an unknown class with no name.
    if (!value.isString())
        throw DecodingError(QString(), u"expected a text"_s);
    if (const std::optional<AgentProfileClass> known = fromRaw(value.toString()))
        return *known;
    throw DecodingError(QString(), u"unknown class \""_s + value.toString() + u'"');
}

const QStringList &AgentProfileClass::excluded()
{
    // Lower-cased once on first use, because classify() passes this list along with a lower-cased
    // path.
    static const QStringList lowered = [] {
        QStringList result;
        for (const QString &rule : PathExclusions::defaults())
            result.append(rule.toLower());
        return result;
    }();
    return lowered;
}

bool AgentProfileClass::matches(QStringView path, const QString &pattern)
{
    if (profilePatternMatchesOnce(path, pattern))
        return true;
    // So "plugins/cache/**" also names the folder "plugins/cache" itself.
    return pattern.endsWith(u"/**"_s) && profilePatternMatchesOnce(path, pattern.chopped(3));
}

AgentProfileClass AgentProfileClass::classify(
    QStringView path, const AgentAdapter &adapter, const QStringList &sharedNever)
{
    // matches() lower-cases only the pattern, so the path has to be lowered here for letter case
    // not to count.
    const QString lowered = path.toString().toLower();
    const QStringList components = lowered.split(u'/');

    for (const QString &component : components) {
        // Whole components are compared, so a name such as "a..b" is not refused here.
        if (component == u"."_s || component == u".."_s)
            return never;
    }
    // Paths are split at "/" only. A backslash would hide separators inside one component, so
    // "a\..\b" would get past the loop above.
    if (lowered.startsWith(u'/') || lowered.contains(u'\\'))
        return never;
    // An empty path is the settings folder itself, which profile() also produces from the folder's
    // name followed by a lone slash.
    if (lowered.isEmpty())
        return setup;
    if (PathExclusions::isExcluded(lowered, excluded()))
        return never;
    // The slash in the second test keeps "localized/x" out of this rule, and only a "local" at the
    // top of the folder counts.
    if (lowered == u"local"_s || lowered.startsWith(u"local/"_s))
        return never;
    for (const QString &component : components) {
        // Searching anywhere in the name also catches companions such as "state.sqlite-wal".
        // Folder names are tested too, so a match refuses all that lies beneath.
        if (component.contains(u".sqlite"_s) || component.endsWith(u".db"_s))
            return never;
    }
    if (holdsPrivateGitData(components))
        return never;
    for (const QStringList *rules : { &sharedNever, &adapter.credentials.files }) {
        for (const QString &rule : *rules) {
            if (matchesSharedOrCredentialRule(lowered, components, rule))
                return never;
        }
    }
    // Stands before the three checks below so that a path listed both here and as a conversation
    // stays behind.
    if (anyProfilePatternMatches(lowered, adapter.classes.never))
        return never;
    if (adapter.configProjection && lowered == adapter.configProjection->toLower())
        return projection;
    if (adapter.history && lowered == adapter.history->toLower())
        return history;
    if (anyProfilePatternMatches(lowered, adapter.classes.conversation))
        return conversation;
    // A path no rule names counts as setup, so anything that must stay behind needs a rule above.
    return setup;
}

AgentProfileClass AgentProfileClass::profile(
    QStringView path, const AgentAdapter &adapter, const QStringList &sharedNever)
{
    const QString name = adapter.systemHomeName();
    if (path == name)
        return setup;
    // The character after the name must be a slash: for ".claude", the path ".claude/agents/x.md"
    // is classified as "agents/x.md", while ".claudex/a" falls through to never. The size test has
    // to come before at().
    if (path.startsWith(name) && path.size() > name.size() && path.at(name.size()) == u'/')
        return classify(path.sliced(name.size() + 1), adapter, sharedNever);
    return never;
}

AgentProfileClass AgentProfileClass::profile(QStringView path, const AgentAdapter &adapter)
{
    return profile(path, adapter, AgentAdapters::shared().sharedNever());
}

size_t qHash(const AgentProfileClass &value, size_t seed) noexcept
{
    // Unqualified lookup would stop at this namespace's own qHash overloads, so Qt's is named with
    // "::".
    return ::qHash(static_cast<int>(value.value()), seed);
}

} // namespace quenby
