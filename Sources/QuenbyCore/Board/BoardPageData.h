#pragma once

#include "Board/BoardCard.h"
#include "Board/PlatformBoard.h"
#include "Platform/CreditsMeter.h"
#include "Platform/PlatformAgent.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QTimeZone>

#include <optional>

namespace quenby {

class BoardsSupport;

// What a board's page works out afresh from its models each time it needs it: the board as
// the platform listed it, the boards a card may move to, the agents by id, the credits line
// its cards are judged by and the agents behind the selected cards. Nothing here is kept
// between two reads.
namespace BoardPageData {

struct CreditsLine
{
    CreditsMeter::State state = CreditsMeter::State::unknown;
    std::optional<QDateTime> renews;

    friend bool operator==(const CreditsLine &, const CreditsLine &) = default;
};

// The listed board with the page's id; none while the platform offers no boards, has not said
// yet, or lists none with that id.
[[nodiscard]] std::optional<PlatformBoard> serverBoard(const BoardsSupport &support, const QString &id);

// The platform's boards when it offers them; else what the board model knows: its known
// boards, else its own record alone, else nothing.
[[nodiscard]] QList<PlatformBoard> listedBoards(
    const BoardsSupport &support, const QList<PlatformBoard> &known, const std::optional<PlatformBoard> &record);

// The agents by id; of two agents with one id the first in the list is kept, so a list the
// platform sent twice over never shows the later record.
[[nodiscard]] QHash<QString, PlatformAgent> agentsByID(const QList<PlatformAgent> &agents);

// The meter's state and renewal day for `plan` at `now`, each replaced by the fixed value when
// one is given (renders pin them).
[[nodiscard]] CreditsLine creditsLine(const std::optional<AccountPlan> &plan, const QDateTime &now,
    const QTimeZone &zone, const std::optional<CreditsMeter::State> &credits, const std::optional<QDateTime> &renews);

// The agents of the selected agent cards, in the cards' order; cards of another kind and
// cards whose agent is not listed are left out.
[[nodiscard]] QList<PlatformAgent> selectedAgents(
    const QList<BoardCard> &selected, const QHash<QString, PlatformAgent> &agents);

// The name card bodies give the board: the listed record's, else the model's, else empty.
[[nodiscard]] QString boardName(const std::optional<PlatformBoard> &server, const std::optional<PlatformBoard> &record);

} // namespace BoardPageData
} // namespace quenby
