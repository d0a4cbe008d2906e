/*
 * Reads, writes and checks the teams an account keeps. fromJSON is lenient and drops members and
 * lines it cannot use, while the static problems looks at the raw document and so can name defects
 * that reading would hide. The member problems and the equality operator both work on the output
 * of json(), so they judge a team by what would be written. Reader and checker share memberKey,
 * which keeps them agreed on the form of a key.
 */
#include "PlatformTeam.h"

#include "Pods/CloudTimestamp.h"
#include "Support/JsonMembers.h"
#include "Support/WholeMatch.h"

#include <QChar>
#include <QSet>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// A value that is not an array counts as an empty one, the same as a missing key.
JSONValue::Array teamArrayMember(const JSONValue::Object &object, const QString &key)
{
    const auto found = object.constFind(key);
    if (found == object.cend())
        return {};
    return found->array().value_or(JSONValue::Array {});
}

// A value of another type counts as missing; an empty string is still returned.
std::optional<QString> teamStringMember(const JSONValue::Object &object, const QString &key)
{
    const auto found = object.constFind(key);
    return found == object.cend() ? std::nullopt : found->string();
}

// Spaces of any width and tabs; line breaks stay, so a name of line breaks alone is a name.
bool isTeamNameBlank(QChar character)
{
    return character == u'\t' || character.category() == QChar::Separator_Space;
}

// An empty name is blank too, as the loop then finds nothing to object to. Callers rely on that by
// passing a missing name as empty text.
bool isBlankTeamName(const QString &name)
{
    for (const QChar character : name) {
        if (!isTeamNameBlank(character))
            return false;
    }
    return true;
}

// This set must hold every key that json() writes. One added there but not here would make
// problems() report the team's own output as having an unknown field.
const QSet<QString> &teamDocumentKeys()
{
    static const QSet<QString> keys { u"schema"_s, u"id"_s, u"name"_s, u"brief"_s, u"savedFrom"_s, u"nodes"_s,
        u"edges"_s };
    return keys;
}

// Every other key in a node is reported by problems.
const QSet<QString> &teamNodeKeys()
{
    static const QSet<QString> keys { u"key"_s, u"profile"_s, u"name"_s, u"lead"_s, u"x"_s, u"y"_s };
    return keys;
}

void readTeamSavedFrom(const JSONValue::Object &json, std::optional<PlatformTeam::SavedFrom> &savedFrom,
    std::optional<QString> &savedAtText)
{
    const auto found = json.constFind(u"savedFrom"_s);
    if (found == json.cend())
        return;
    // The raw "at" text is kept whenever the object has one, even without a "board".
    savedAtText = stringMember(*found, u"at"_s);
    // Without a "board" there is no saved-from note, and json() then writes nothing of it, even
    // though the "at" text was kept.
    const std::optional<QString> board = stringMember(*found, u"board"_s);
    if (board)
        savedFrom = PlatformTeam::SavedFrom { *board, CloudTimestamp::parse(savedAtText) };
}

} // namespace

PlatformTeam::PlatformTeam(
    QString id, QString name, std::optional<QString> brief, QList<TeamNode> nodes, QList<BoardEdge> edges)
    : id(std::move(id))
    , name(std::move(name))
    , brief(std::move(brief))
    , nodes(std::move(nodes))
    , edges(std::move(edges))
{ }

// Built once, on first use. The empty string does not match, which is how problems catches a
// missing key.
const WholeMatch &PlatformTeam::memberKey()
{
    static const WholeMatch pattern(u"[a-z0-9-]{1,40}"_s);
    return pattern;
}

std::optional<PlatformTeam> PlatformTeam::fromJSON(const QString &fallbackID, const JSONValue::Object &json)
{
    const std::optional<QString> name = teamStringMember(json, u"name"_s);
    // Only a missing or non-text name refuses the document. An empty name is read and left for
    // problems to report.
    if (!name)
        return std::nullopt;

    PlatformTeam team;
    team.id = teamStringMember(json, u"id"_s).value_or(fallbackID);
    team.name = *name;
    team.brief = teamStringMember(json, u"brief"_s);

    // Members are read before lines because a line is kept only if both ends are among these keys.
    // When a member is dropped as unreadable, the lines that touch it go as well, unless another
    // member has the same key.
    QSet<QString> keys;
    for (const JSONValue &element : teamArrayMember(json, u"nodes"_s)) {
        if (std::optional<TeamNode> node = TeamNode::fromJSON(element)) {
            keys.insert(node->key);
            team.nodes.append(std::move(*node));
        }
    }
    for (const JSONValue &element : teamArrayMember(json, u"edges"_s)) {
        std::optional<BoardEdge> edge = BoardEdge::fromJSON(element, memberKey());
        if (edge && keys.contains(edge->from) && keys.contains(edge->to))
            team.edges.append(std::move(*edge));
    }
    readTeamSavedFrom(json, team.savedFrom, team.m_savedAtText);
    return team;
}

JSONValue PlatformTeam::json() const
{
    JSONValue::Array nodeArray;
    for (const TeamNode &node : nodes)
        nodeArray.append(node.json());
    JSONValue::Array edgeArray;
    for (const BoardEdge &edge : edges)
        edgeArray.append(edge.json());

    JSONValue::Object object {
        { u"schema"_s, JSONValue(1) },
        { u"id"_s, JSONValue(id) },
        { u"name"_s, JSONValue(name) },
        { u"nodes"_s, JSONValue(std::move(nodeArray)) },
        { u"edges"_s, JSONValue(std::move(edgeArray)) },
    };
    // Leaving out an empty brief is what makes it equal to none when teams are compared.
    if (brief && !brief->isEmpty())
        object.insert(u"brief"_s, JSONValue(*brief));
    if (savedFrom) {
        QString at;
        // The text that was read wins over the date, so on a team read with an "at" text, changing
        // savedFrom->at does not change what is written. Without that text the date is written in
        // UTC, and with neither "at" is an empty string.
        if (m_savedAtText)
            at = *m_savedAtText;
        else if (savedFrom->at)
            at = savedFrom->at->toUTC().toString(Qt::ISODate);
        object.insert(u"savedFrom"_s,
            JSONValue(JSONValue::Object { { u"board"_s, JSONValue(savedFrom->board) }, { u"at"_s, JSONValue(at) } }));
    }
    return JSONValue(std::move(object));
}

// The result is a copy; changing it leaves the team as it was.
std::optional<TeamNode> PlatformTeam::lead() const
{
    for (const TeamNode &member : nodes) {
        if (member.lead)
            return member;
    }
    return std::nullopt;
}

std::optional<TeamNode> PlatformTeam::node(const QString &key) const
{
    for (const TeamNode &member : nodes) {
        if (member.key == key)
            return member;
    }
    return std::nullopt;
}

// Works on the written form, so members and lines dropped by fromJSON no longer show up here. To
// find those, pass the raw document to the static overload.
QStringList PlatformTeam::problems() const
{
    return problems(json().object().value_or(JSONValue::Object {}));
}

// Phrases about the whole document appear once at most, but those about a node or a line are added
// for each one at fault, so the list can repeat itself. An empty object gives "no name" and "no
// nodes".
QStringList PlatformTeam::problems(const JSONValue::Object &json)
{
    QStringList found;
    for (auto entry = json.cbegin(); entry != json.cend(); ++entry) {
        if (!teamDocumentKeys().contains(entry.key())) {
            found.append(u"a field it doesn’t know"_s);
            break;
        }
    }
    if (isBlankTeamName(teamStringMember(json, u"name"_s).value_or(QString())))
        found.append(u"no name"_s);
    // The limit counts bytes, not characters: 2,100 letters of two bytes each make 4,200 and are
    // refused, while exactly 4,096 bytes pass.
    if (const std::optional<QString> brief = teamStringMember(json, u"brief"_s);
        brief && brief->toUtf8().size() > briefBytes) {
        found.append(u"a brief over 4 KB"_s);
    }

    const JSONValue::Array nodeArray = teamArrayMember(json, u"nodes"_s);
    if (nodeArray.isEmpty())
        found.append(u"no nodes"_s);
    else if (nodeArray.size() > nodesMax)
        found.append(u"more than 24 nodes"_s);

    QSet<QString> keys;
    int leads = 0;
    for (const JSONValue &element : nodeArray) {
        // An element that is not an object is checked as an empty one, so it earns both "a node
        // with no key" and "a node with no name". A second such element adds "a key twice", since
        // the empty key is already in the set.
        const JSONValue::Object member = element.object().value_or(JSONValue::Object {});
        const QString key = teamStringMember(member, u"key"_s).value_or(QString());
        if (!memberKey().matches(key))
            found.append(u"a node with no key"_s);
        if (keys.contains(key))
            found.append(u"a key twice"_s);
        keys.insert(key);
        if (isBlankTeamName(teamStringMember(member, u"name"_s).value_or(QString())))
            found.append(u"a node with no name"_s);
        const auto lead = member.constFind(u"lead"_s);
        // Only a JSON true counts; the comparison is false for a value of another type.
        if (lead != member.cend() && lead->boolean() == true)
            ++leads;
        for (auto entry = member.cbegin(); entry != member.cend(); ++entry) {
            if (!teamNodeKeys().contains(entry.key())) {
                found.append(u"a node field it doesn’t know"_s);
                break;
            }
        }
    }
    if (leads > 1)
        found.append(u"two leads"_s);

    const JSONValue::Array edgeArray = teamArrayMember(json, u"edges"_s);
    if (edgeArray.size() > edgesMax)
        found.append(u"more than 100 lines"_s);
    QSet<QString> pairs;
    for (const JSONValue &element : edgeArray) {
        const QString from = stringMember(element, u"from"_s).value_or(QString());
        const QString to = stringMember(element, u"to"_s).value_or(QString());
        // A line with both ends missing also lands here, as two empty texts are equal. Skipping
        // the rest keeps such a line to one phrase.
        if (from == to) {
            found.append(u"a line from a node to itself"_s);
            continue;
        }
        // The remaining tests do not exclude each other, so one line can add several phrases.
        if (!keys.contains(from) || !keys.contains(to))
            found.append(u"a line to an unknown key"_s);
        if (!BoardEdge::fromJSON(element, memberKey()))
            found.append(u"a line it can’t read"_s);
        // Direction counts: "a>b" and "b>a" are two different lines. No valid key can contain ">",
        // so two different pairs of valid keys never join into the same text.
        const QString pair = from + u'>' + to;
        if (pairs.contains(pair))
            found.append(u"the same line twice"_s);
        pairs.insert(pair);
    }
    return found;
}

// Differing ids settle the answer before either document is built.
bool operator==(const PlatformTeam &a, const PlatformTeam &b)
{
    return a.id == b.id && a.json() == b.json();
}

} // namespace quenby
