#include "ShellSearch.h"

#include "Board/PlatformBoard.h"
#include "Platform/PlatformAgent.h"
#include "Platform/PlatformProfileSummary.h"
#include "Presentation/ShellCommand.h"
#include "Support/TextRules.h"

#include <QChar>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby::ShellSearch {
namespace {

// Whether the character before `at` leaves `at` at a word start: the title's beginning, or
// anything but a letter or a number (a blank, a hyphen, a slash ...).
bool paletteWordStart(const QString &title, qsizetype at)
{
    if (at == 0)
        return true;
    char32_t before = title.at(at - 1).unicode();
    if (at >= 2 && title.at(at - 1).isLowSurrogate() && title.at(at - 2).isHighSurrogate())
        before = QChar::surrogateToUcs4(title.at(at - 2), title.at(at - 1));
    return !QChar::isLetterOrNumber(before);
}

enum class PaletteRank { start = 0, word = 1, inside = 2 };

// The rank of a folded title against the folded query; none when the title does not hold it
// (or holds it only inside words and `inside` may not match).
std::optional<PaletteRank> paletteRank(const QString &title, const QString &query, bool inside)
{
    if (query.isEmpty())
        return PaletteRank::start;
    qsizetype at = title.indexOf(query);
    if (at < 0)
        return std::nullopt;
    if (at == 0)
        return PaletteRank::start;
    // Occurrences may overlap ("aa" in "b-aaa"), so the search resumes one character on.
    for (; at >= 0; at = title.indexOf(query, at + 1)) {
        if (paletteWordStart(title, at))
            return PaletteRank::word;
    }
    if (inside)
        return PaletteRank::inside;
    return std::nullopt;
}

// The items `keep` lets through that hold the query, as rows, ranked stably by (rank,
// position) and cut to `most`.
template<typename Item, typename Row, typename Keep>
QList<Result> paletteRanked(const QList<Item> &items, const QString &query, Result::Kind kind, bool inside,
    qsizetype most, const Row &row, const Keep &keep)
{
    struct Ranked
    {
        PaletteRank rank;
        Result result;
    };
    QList<Ranked> ranked;
    qsizetype first = 0;
    for (const Item &item : items) {
        // Once `most` rows hold the first rank, no later item can come before any of them:
        // the rest need not be folded at all (an empty query stops after `most` items).
        if (first >= most)
            break;
        if (!keep(item))
            continue;
        Result result = row(item);
        result.kind = kind;
        const std::optional<PaletteRank> rank
            = query.isEmpty() ? PaletteRank::start : paletteRank(TextRules::searchFolded(result.title), query, inside);
        if (!rank)
            continue;
        if (*rank == PaletteRank::start)
            ++first;
        ranked.append(Ranked { *rank, std::move(result) });
    }
    // Stable, so equal ranks keep the order the items came in.
    std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked &a, const Ranked &b) { return a.rank < b.rank; });
    QList<Result> results;
    for (qsizetype i = 0; i < ranked.size() && i < most; ++i)
        results.append(std::move(ranked[i].result));
    return results;
}

template<typename Item> bool paletteAny(const Item &)
{
    return true;
}

} // namespace

QString heading(Result::Kind kind)
{
    switch (kind) {
    case Result::Kind::command:
        return u"Commands"_s;
    case Result::Kind::agent:
        return u"Agents"_s;
    case Result::Kind::board:
        return u"Boards"_s;
    case Result::Kind::profile:
        return u"Profiles"_s;
    }
    Q_UNREACHABLE();
    return {};
}

QList<Result> results(const QString &query, const QList<PlatformAgent> &agents, const QList<PlatformBoard> &boards,
    const QList<PlatformProfileSummary> &profiles)
{
    const QString folded = TextRules::searchFolded(query.trimmed());

    const QList<ShellCommand> commands(ShellCommand::allCases.begin(), ShellCommand::allCases.end());
    QList<Result> rows = paletteRanked(
        commands, folded, Result::Kind::command, false, commands.size(),
        [](const ShellCommand &command) {
            return Result { {}, command.raw(), command.title() };
        },
        paletteAny<ShellCommand>);
    rows += paletteRanked(
        agents, folded, Result::Kind::agent, true, perKind,
        [](const PlatformAgent &agent) {
            return Result { {}, agent.id, agent.name };
        },
        [](const PlatformAgent &agent) { return agent.state != PlatformAgentState::terminated; });
    rows += paletteRanked(
        boards, folded, Result::Kind::board, true, perKind,
        [](const PlatformBoard &board) {
            return Result { {}, board.id, board.name };
        },
        paletteAny<PlatformBoard>);
    rows += paletteRanked(
        profiles, folded, Result::Kind::profile, true, perKind,
        [](const PlatformProfileSummary &profile) {
            return Result { {}, profile.id, profile.name };
        },
        paletteAny<PlatformProfileSummary>);
    return rows;
}

std::optional<int> move(int selection, int delta, int count)
{
    if (count <= 0)
        return std::nullopt;
    const qint64 clamped = std::clamp(selection, 0, count - 1);
    // Widened, so a delta near the integer limits cannot overflow the sum.
    qint64 next = (clamped + qint64(delta)) % count;
    if (next < 0)
        next += count;
    return int(next);
}

} // namespace quenby::ShellSearch
