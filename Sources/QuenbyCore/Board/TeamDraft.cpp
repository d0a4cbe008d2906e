/*
 * Holds the edits of a team in the editor and the rules for names, keys and card places. add()
 * runs a name through numbered() and the result through key(), so a new member differs from the
 * present ones in both. The other edits find members by that key, and connect() and remove() leave
 * the line rules to BoardLines. freeSpot() changes nothing; it only proposes a point that can be
 * handed to add() or move().
 */
#include "TeamDraft.h"

#include "Board/BoardLines.h"
#include "Board/LineAdd.h"
#include "Support/TextRules.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

constexpr qsizetype kTeamKeyLength = 36;
constexpr qsizetype kTeamMemberNameLength = 80;
constexpr int kFreeSpotRows = 1000;

// Whether a character as a person sees it counts as a letter or a number: its first code
// point decides, as combining marks belong to the letter they follow.
bool teamKeyWordCharacter(QStringView character)
{
    // Converting to UCS-4 first joins surrogate pairs, so a letter outside the basic plane is
    // judged as one code point. An empty view gives 0, which is no letter.
    const char32_t first = QStringView(character).toUcs4().value(0);
    return QChar::isLetterOrNumber(first);
}

bool teamKeyASCII(QStringView character)
{
    // One code unit below 0x80 means no combining mark follows. "é" is therefore dropped whether
    // it is stored as one code point or as "e" with an accent.
    return character.size() == 1 && character[0].unicode() < 0x80;
}

double teamSpotRoundedUp(double value)
{
    // Goes up to the next multiple of 10, also below zero: 123 gives 130 and -15 gives -10, so a
    // start point never lies left of or above the area's corner.
    return std::ceil(value / 10) * 10;
}

} // namespace

TeamDraft::TeamDraft(PlatformTeam team)
    : team(std::move(team))
{
}

QString TeamDraft::numbered(const QString &name, const QSet<QString> &taken)
{
    if (!taken.contains(name))
        return name;
    // A finite set always leaves a free number within its size plus two.
    for (qsizetype number = 2;; ++number) {
        const QString candidate = name + u' ' + QString::number(number);
        if (!taken.contains(candidate))
            return candidate;
    }
}

QString TeamDraft::key(const QString &name, const QSet<QString> &taken)
{
    // An example: "Élan Vital!" is lowered to "élan vital!", the "é" vanishes, the space and "!"
    // become hyphens, and trimming "lan-vital-" leaves "lan-vital".
    const QString lower = name.toLower();
    QString text;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, lower);
    qsizetype start = 0;
    for (qsizetype next = finder.toNextBoundary(); next != -1; next = finder.toNextBoundary()) {
        const QStringView character = QStringView(lower).mid(start, next - start);
        start = next;
        // Non-letters become hyphens first, then everything not ASCII goes: accented and
        // other non-Latin letters vanish rather than being folded to a base letter.
        if (!teamKeyWordCharacter(character))
            text += u'-';
        else if (teamKeyASCII(character))
            text += character;
    }
    // One pass is not enough, as replace() handles separate pairs: "a---b" first becomes "a--b"
    // and only then "a-b".
    while (text.contains(u"--"_s))
        text.replace(u"--"_s, u"-"_s);
    while (text.startsWith(u'-'))
        text.remove(0, 1);
    while (text.endsWith(u'-'))
        text.chop(1);
    // Only ASCII is left, so characters are code units here.
    text.truncate(kTeamKeyLength);
    if (text.isEmpty())
        text = u"agent"_s;
    if (!taken.contains(text))
        return text;
    for (qsizetype number = 2;; ++number) {
        const QString candidate = text + u'-' + QString::number(number);
        if (!taken.contains(candidate))
            return candidate;
    }
}

TeamDraft::Added TeamDraft::add(const QString &profile, const QString &name, CanvasPoint at)
{
    if (team.nodes.size() >= PlatformTeam::nodesMax)
        return Refusal { u"A team has up to 24 agents."_s };
    QSet<QString> names;
    QSet<QString> keys;
    for (const TeamNode &node : std::as_const(team.nodes)) {
        names.insert(node.name);
        keys.insert(node.key);
    }
    // The key is made from the numbered name, so a second "Writer" becomes "Writer 2" with the key
    // "writer-2". The key is still checked against the others, because different names can shorten
    // to the same key.
    const QString memberName = numbered(name, names);
    QString memberKey = key(memberName, keys);
    team.nodes.append(TeamNode { memberKey, profile, memberName, false, at.x, at.y });
    return memberKey;
}

void TeamDraft::connect(const QString &from, const QString &to)
{
    QSet<QString> keys;
    for (const TeamNode &node : std::as_const(team.nodes))
        keys.insert(node.key);
    LineAdd answer = BoardLines::add(from, to, team.edges, keys);
    if (answer.kind != LineAdd::Kind::added && answer.kind != LineAdd::Kind::bothWays)
        return;
    // The size is checked on the answer before it replaces the team's lines, so a pair that would
    // pass the limit is refused whole rather than half added.
    if (answer.lines.size() > PlatformTeam::edgesMax)
        return;
    team.edges = std::move(answer.lines);
}

void TeamDraft::setLead(const QString &key)
{
    // Walks all members instead of stopping at the match, since the old lead has to lose its flag
    // as well.
    for (TeamNode &node : team.nodes)
        node.lead = node.key == key;
}

void TeamDraft::rename(const QString &key, const QString &name)
{
    const QString trimmed = TextRules::trimmedBlanks(name).toString();
    if (trimmed.isEmpty())
        return;
    const auto found = std::find_if(
        team.nodes.begin(), team.nodes.end(), [&key](const TeamNode &node) { return node.key == key; });
    if (found == team.nodes.end())
        return;
    found->name = TextRules::firstCharacters(trimmed, kTeamMemberNameLength);
}

void TeamDraft::move(const QString &key, CanvasPoint to)
{
    if (!std::isfinite(to.x) || !std::isfinite(to.y))
        return;
    const auto found = std::find_if(
        team.nodes.begin(), team.nodes.end(), [&key](const TeamNode &node) { return node.key == key; });
    if (found == team.nodes.end())
        return;
    found->x = to.x;
    found->y = to.y;
}

void TeamDraft::remove(const QString &key)
{
    // Members and lines go together, so that no line is left with an end that names no member.
    team.nodes.removeIf([&key](const TeamNode &node) { return node.key == key; });
    team.edges = BoardLines::afterMove(key, std::move(team.edges));
}

CanvasPoint TeamDraft::freeSpot(const std::optional<CanvasRect> &area, CanvasSize card, double gap, int columns) const
{
    const double step = card.w + gap;
    // The default band is just wide enough for `columns` cards. With cards 230 wide, a gap of 40
    // and 4 columns, step is 270 and the band is 1040 wide.
    const CanvasRect searched = area.value_or(CanvasRect { 0, 0, step * columns - gap, 0 });
    // An area of no finite width counts no cards across; one column is always searched.
    const double fitting = std::floor((gap + searched.w) / step);
    // Taking the minimum as a double before the cast keeps a huge area from overflowing int.
    // Infinite and NaN widths fall back to 1.
    const double limit = std::isfinite(fitting) ? std::min<double>(columns, fitting) : 1;
    const int across = limit < 1 ? 1 : static_cast<int>(limit);

    QList<CanvasRect> blocked;
    blocked.reserve(team.nodes.size());
    // Each card is grown by half the gap on every side, while the candidate keeps its own size. A
    // new card thus clears cards off the grid by half a gap and grid neighbours by a whole one.
    for (const TeamNode &node : team.nodes)
        blocked.append(CanvasRect { node.x - gap / 2, node.y - gap / 2, card.w + gap, card.h + gap });

    const double x0 = teamSpotRoundedUp(searched.x);
    const double y0 = teamSpotRoundedUp(searched.y);
    for (int row = 0; row < kFreeSpotRows; ++row) {
        for (int column = 0; column < across; ++column) {
            const CanvasRect candidate { x0 + column * step, y0 + row * (card.h + gap), card.w, card.h };
            const bool taken = std::any_of(blocked.cbegin(), blocked.cend(),
                [&candidate](const CanvasRect &rect) { return rect.intersects(candidate); });
            if (!taken)
                return { candidate.x, candidate.y };
        }
    }
    // Reached when no searched row has room. The card then goes below the member with the greatest
    // y, in the first column; y0 counts only for a team without members.
    double lowest = y0;
    if (!team.nodes.isEmpty()) {
        lowest = team.nodes.first().y;
        for (const TeamNode &node : team.nodes)
            lowest = std::max(lowest, node.y);
    }
    return { x0, lowest + card.h + gap };
}

} // namespace quenby
