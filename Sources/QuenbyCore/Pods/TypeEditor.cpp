/*
 * Turns what a person types or picks into parts of a pod type document, and turns documents, build
 * states and records back into what an editor shows. The patterns near the top decide which names
 * and paths get through; unusable names, targets and edited text are answered with none or a
 * fallback. `slug` is the shared core of naming: `name` makes its answer unique, and `skill` uses
 * it when the front matter gives no valid name. Apart from the UUID drawn for a name, results
 * depend on the arguments alone.
 */
#include "TypeEditor.h"

#include "Pods/CloudBuildStatus.h"
#include "Pods/CloudSessionRecord.h"
#include "Support/JSONValue.h"
#include "Support/JsonBytes.h"
#include "Support/TextRules.h"
#include "Support/WholeMatch.h"

#include <QChar>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>
#include <QStringList>
#include <QUrl>

#include <algorithm>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby::TypeEditor {
namespace {

// Covers the whole name, suffix included: `name` shortens the base to make room for "-2".
constexpr qsizetype kTypeEditorSlugLength = 40;
// Try 1 is the bare base, so the numbered suffixes run from "-2" to "-999".
constexpr int kTypeEditorNameTries = 999;

// Compared with the whole relative path, case included, so "docs/SKILL.md" does not make a folder
// a skill.
const QString kTypeEditorSkillFile = u"SKILL.md"_s;
const QString kTypeEditorFallbackSkill = u"skill"_s;
const QString kTypeEditorFallbackName = u"agent"_s;

// The build sentences, in the order they are tried.
const QString kTypeEditorOnStart = u"Gets ready when a session starts"_s;
const QString kTypeEditorReady = u"Ready"_s;
const QString kTypeEditorPreparing = u"Getting ready…"_s;
const QString kTypeEditorFailed = u"Couldn't get ready"_s;

// The static rule is built at the first call and shared by later ones.
const WholeMatch &connectionNameRule()
{
    static const WholeMatch rule(u"[A-Za-z0-9_-]{1,64}"_s);
    return rule;
}

// The first character may not be a slash, so an absolute path fails, as do blanks, backslashes and
// non-ASCII letters. A path may have up to 200 characters.
const WholeMatch &skillPathRule()
{
    static const WholeMatch rule(u"[A-Za-z0-9._-][A-Za-z0-9._/-]{0,199}"_s);
    return rule;
}

// A slug fits this pattern too, so a skill named from its folder has the same shape as one named
// by its front matter. A declared name may also hold "--" or end in "-", which a slug cannot.
const WholeMatch &skillNameRule()
{
    static const WholeMatch rule(u"[a-z][a-z0-9-]{0,39}"_s);
    return rule;
}

bool isSkippedSkillPath(const QString &path)
{
    const QStringList parts = path.split(u'/', Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return true;
    // Looks at the parts one by one, so a hidden folder hides what is under it, as in
    // "a/.git/config", and ".." is caught as well.
    if (std::any_of(parts.begin(), parts.end(), [](const QString &part) { return part.startsWith(u'.'); }))
        return true;
    return !skillPathRule().matches(path);
}

// A cut by length can land right behind a dash; left there, "ab-" and "-2" would join into
// "ab--2".
QString withoutTrailingDashes(QString text)
{
    while (text.endsWith(u'-'))
        text.chop(1);
    return text;
}

bool isQuote(QChar c)
{
    return c == u'"' || c == u'\'';
}

// Case, accents and compatibility forms (full-width letters, ligatures) folded away.
QString foldedForSlug(const QString &text)
{
    // Decomposing splits "é" into "e" and a combining mark, which the loop drops; a full-width "Ａ"
    // becomes a plain "A".
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString kept;
    kept.reserve(decomposed.size());
    // Walks UTF-16 units. Surrogate halves are not marks, so pairs stay whole for `slug` to read
    // as one character.
    for (const QChar c : decomposed) {
        switch (c.category()) {
        case QChar::Mark_NonSpacing:
        case QChar::Mark_SpacingCombining:
        case QChar::Mark_Enclosing:
            break;
        default:
            kept.append(c);
        }
    }
    // QString folds case one character for one; the full fold also turns "ß" (and "ẞ",
    // which folds to it) into "ss".
    return kept.toCaseFolded().replace(u'ß', u"ss"_s).toLower();
}

bool isWhiteSpaceAnywhere(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return TextRules::isWhiteSpace(c); });
}

// An http or https address with a host. Text with white space in it is never one: it is a
// command line that happens to start with an address.
bool isWebAddress(const QString &target)
{
    if (isWhiteSpaceAnywhere(target))
        return false;
    const QUrl url(target, QUrl::StrictMode);
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme();
    return (scheme == u"https"_s || scheme == u"http"_s) && !url.host().isEmpty();
}

} // namespace

std::optional<CloudDefinition::Skill> skill(const QString &folder, const QMap<QString, QByteArray> &files)
{
    // QMap walks its keys in ascending order, which is the path order the files are taken in.
    QMap<QString, QString> taken;
    qsizetype total = 0;
    for (auto file = files.begin(); file != files.end(); ++file) {
        const QString &path = file.key();
        const QByteArray &bytes = file.value();
        if (isSkippedSkillPath(path))
            continue;
        // Both limits are inclusive, and a file that does not fit is passed over without ending
        // the walk. After files of 150,000 and 200,000 bytes, one of 100,000 is skipped, yet a
        // later one of 50,000 still fits and brings the total to exactly 400,000.
        if (bytes.size() > kSkillFileBytes || total + bytes.size() > kSkillTotalBytes)
            continue;
        const auto text = TextRules::strictUtf8(bytes, true);
        if (!text)
            continue;
        taken.insert(path, *text);
        total += bytes.size();
        if (taken.size() == kSkillFileCount)
            break;
    }
    // SKILL.md gets no precedence over other files: names starting with a digit or "A" to "R" sort
    // before it and use up the limits first.
    const auto skillFile = taken.constFind(kTypeEditorSkillFile);
    if (skillFile == taken.constEnd())
        return std::nullopt;

    // A declared "My Skill" breaks the rule, so the folder decides: "My Tools" gives "my-tools",
    // and a folder name without a usable letter gives "skill".
    QString name;
    if (const auto declared = frontmatterName(*skillFile); declared && skillNameRule().matches(*declared))
        name = *declared;
    else
        name = slug(folder).value_or(kTypeEditorFallbackSkill);
    return CloudDefinition::Skill { name, taken };
}

QString name(const QString &text, const QSet<QString> &taken, const std::function<QUuid()> &freshUuid)
{
    const QString base = slug(text).value_or(kTypeEditorFallbackName);
    for (int n = 1; n <= kTypeEditorNameTries; ++n) {
        const QString suffix = n == 1 ? QString() : u"-"_s + QString::number(n);
        // The suffix is paid for by the base: a base of 40 characters is cut to 38 before "-2" and
        // to 37 before "-10". With "agent" and "agent-2" taken, the third try answers "agent-3".
        const QString candidate = withoutTrailingDashes(base.left(kTypeEditorSlugLength - suffix.size())) + suffix;
        if (!taken.contains(candidate))
            return candidate;
    }
    // Past the numbered names the whole base keeps its words and a random tail tells it apart,
    // even though the answer then runs past 40 characters.
    const QUuid uuid = freshUuid ? freshUuid() : QUuid::createUuid();
    // The first group of a UUID has eight hex digits, so these six never include a dash.
    return base + u'-' + uuid.toString(QUuid::WithoutBraces).left(6).toLower();
}

// Traced with "2nd Été Bot!": folding gives "2nd ete bot!", the loop "2nd-ete-bot-", and the
// trimming at both ends "nd-ete-bot".
std::optional<QString> slug(const QString &text)
{
    QString result;
    bool lastWasDash = false;
    for (const char32_t scalar : foldedForSlug(text).toUcs4()) {
        if ((scalar >= U'a' && scalar <= U'z') || (scalar >= U'0' && scalar <= U'9')) {
            result.append(QChar(char16_t(scalar)));
            // The flag makes a run of other characters, such as " & ", yield one dash; the check
            // for an empty result keeps a dash from coming first.
            lastWasDash = false;
        } else if (!result.isEmpty() && !lastWasDash) {
            result.append(u'-');
            lastWasDash = true;
        }
    }
    // Skips digits and dashes up to the first letter, so "123" leaves nothing and the answer is
    // none.
    qsizetype start = 0;
    while (start < result.size() && !(result.at(start) >= u'a' && result.at(start) <= u'z'))
        ++start;
    // Leading characters go before the cut, so they do not use up the 40; trailing dashes go after
    // it, since the cut can expose a new one.
    result = withoutTrailingDashes(result.mid(start).left(kTypeEditorSlugLength));
    if (result.isEmpty())
        return std::nullopt;
    return result;
}

// The opening "---" must be the very first line; a blank line above it means no front matter. A
// missing closing "---" does not matter if a name line is found.
std::optional<QString> frontmatterName(const QString &text)
{
    const QList<QStringView> lines = TextRules::splitLines(text);
    if (lines.isEmpty() || TextRules::trimmedWhiteSpace(lines.front()) != u"---")
        return std::nullopt;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringView line = TextRules::trimmedWhiteSpace(lines.at(i));
        if (line == u"---")
            return std::nullopt;
        // The first name line wins, even when its value is empty. The line was trimmed before, so
        // an indented "name:" counts too. The 5 is the length of "name:"; `name: "my-skill"`
        // yields my-skill.
        if (line.startsWith(u"name:"))
            return TextRules::trimmedBy(TextRules::trimmedWhiteSpace(line.mid(5)), isQuote).toString();
    }
    return std::nullopt;
}

std::optional<CloudDefinition::Connection> connection(const QString &name, const QString &target)
{
    const QString trimmedName = TextRules::trimmedBlanks(name).toString();
    const QString trimmedTarget = TextRules::trimmedBlanks(target).toString();
    if (!connectionNameRule().matches(trimmedName) || trimmedTarget.isEmpty())
        return std::nullopt;
    if (isWebAddress(trimmedTarget))
        return CloudDefinition::Connection::address(trimmedName, trimmedTarget);

    // Splits at white space alone, with no special meaning for quotes or backslashes: "npx  -y
    // tool" becomes the command "npx" with the arguments "-y" and "tool", the double blank adding
    // no empty word.
    QStringList words;
    QString word;
    for (const QChar c : trimmedTarget) {
        if (TextRules::isWhiteSpace(c)) {
            if (!word.isEmpty())
                words.append(std::exchange(word, QString()));
        } else {
            word.append(c);
        }
    }
    // The last word has no white space behind it, so the loop has not stored it yet.
    if (!word.isEmpty())
        words.append(word);
    // `takeFirst` needs a non-empty list.
    if (words.isEmpty())
        return std::nullopt;
    const QString command = words.takeFirst();
    return CloudDefinition::Connection::command(trimmedName, command, words);
}

// Names in `own` include its removals, so a connection the type removes is not listed as inherited
// either. The order is that of `resolved`.
QList<CloudDefinition::Connection> inherited(const CloudDefinition &own, const CloudDefinition &resolved)
{
    QSet<QString> ownNames;
    for (const CloudDefinition::Connection &connection : own.connections())
        ownNames.insert(connection.name);
    QList<CloudDefinition::Connection> result;
    for (const CloudDefinition::Connection &connection : resolved.connections()) {
        if (!ownNames.contains(connection.name) && !connection.isRemoval())
            result.append(connection);
    }
    return result;
}

std::optional<QString> version(
    const QString &chosenAgent, const std::optional<QString> &own, const InheritedRuntime &inherited)
{
    // The type's own version wins without a look at the agents.
    if (own)
        return own;
    if (!inherited.version || *inherited.version == u"latest"_s)
        return std::nullopt;
    // An inherited pin counts only for the agent it was made for. With "1.2" inherited for agent
    // "a", picking "b" gives "latest", while picking "a" gives none and keeps the pin. A pin
    // without an agent is treated as another agent's.
    if (!inherited.agent || *inherited.agent != chosenAgent)
        return u"latest"_s;
    return std::nullopt;
}

QString buildState(const std::optional<QString> &version, const std::optional<CloudBuildStatus> &status)
{
    // Without a pinned version the status is not looked at, so even "ready" gives the start
    // sentence.
    if (!version || *version == u"latest"_s || !status)
        return kTypeEditorOnStart;
    if (status->status == u"ready"_s)
        return kTypeEditorReady;
    if (status->status == u"queued"_s || status->status == u"building"_s)
        return kTypeEditorPreparing;
    if (status->status == u"failed"_s) {
        if (status->failure)
            return kTypeEditorFailed + u": "_s + *status->failure;
        return kTypeEditorFailed;
    }
    // A status word not handled above reads like no status at all.
    return kTypeEditorOnStart;
}

QString advancedText(const CloudDefinition &definition)
{
    // QJsonObject keeps its keys sorted and never escapes "/".
    const QJsonValue value = JSONValue(definition.json()).toQJsonValue();
    if (!value.isObject())
        return u"{}"_s;
    QByteArray text = JsonBytes::write(QJsonDocument(value.toObject()), QJsonDocument::Indented);
    if (text.isEmpty())
        return u"{}"_s;
    // Indented Qt JSON ends with a line end, which would show as an empty last line in an editor.
    if (text.endsWith('\n'))
        text.chop(1);
    return QString::fromUtf8(text);
}

// Any exception, from reading the text or from setting the name, becomes none, so a caller cannot
// tell the causes apart.
std::optional<CloudDefinition> parsedAdvanced(const QString &text, const QString &name)
{
    try {
        CloudDefinition definition = CloudDefinition::fromData(text.toUtf8());
        definition.setName(name);
        return definition;
    } catch (...) {
        return std::nullopt;
    }
}

AgentCards agentCards(const QList<CloudAgentChoice> &offered, const std::optional<QString> &current, qsizetype limit)
{
    // With a limit of 0 the cards would be empty and `removeLast` below would run on an empty
    // list.
    limit = std::max<qsizetype>(limit, 1);
    AgentCards result;
    result.cards = offered.first(std::min(limit, offered.size()));
    const auto hasId = [](const QList<CloudAgentChoice> &agents, const QString &id) {
        return std::any_of(agents.begin(), agents.end(), [&](const CloudAgentChoice &agent) { return agent.id == id; });
    };
    if (current && !hasId(result.cards, *current)) {
        const auto found = std::find_if(
            offered.begin(), offered.end(), [&](const CloudAgentChoice &agent) { return agent.id == *current; });
        if (found != offered.end()) {
            // The last card gives way to the current agent. Offered a, b, c, d with limit 2 and
            // current d: the cards become a, d.
            if (result.cards.size() == limit)
                result.cards.removeLast();
            result.cards.append(*found);
        }
    }
    // Runs after the swap, so the displaced agent lands here in its offered place: b, c in that
    // example. A current agent that is not offered appears in neither list.
    for (const CloudAgentChoice &agent : offered) {
        if (!hasId(result.cards, agent.id))
            result.more.append(agent);
    }
    return result;
}

// Records that name no definition are left out; the others keep their order.
QList<CloudSessionRecord> sessions(const QList<CloudSessionRecord> &records, const QString &definition)
{
    QList<CloudSessionRecord> result;
    for (const CloudSessionRecord &record : records) {
        if (record.definition && *record.definition == definition)
            result.append(record);
    }
    return result;
}

} // namespace quenby::TypeEditor
