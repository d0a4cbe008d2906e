#pragma once

#include "Conversation/ConversationModel.h"
#include "Platform/PlatformAgent.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace quenby {

struct PlatformBoard;

// For every board, how many live agents sit on it and how many of them ask for the person,
// and the live agents that sit on no known board. The sidebar and the board header read it.
struct BoardSummary
{
    struct Row
    {
        // The board's id.
        QString board;
        int agents = 0;
        int needsYou = 0;

        friend bool operator==(const Row &, const Row &) = default;
    };

    // One row per board, in the boards' order; a board given twice gets two equal rows.
    QList<Row> rows;
    // Live agents whose board is missing or not among the boards, in the agents' order.
    QList<PlatformAgent> notOnABoard;

    // Agents without an entry in `statuses` have no conversation status.
    [[nodiscard]] static BoardSummary of(const QList<PlatformAgent> &agents,
                                         const QList<PlatformBoard> &boards,
                                         const QHash<QString, ConversationModel::Status> &statuses);
    // The rows of `of` alone, for a reader that shows no agent of its own (the sidebar).
    [[nodiscard]] static QList<Row> counted(const QList<PlatformAgent> &agents,
                                            const QList<PlatformBoard> &boards,
                                            const QHash<QString, ConversationModel::Status> &statuses);
    // Live agents on the board by profile id; profiles without one have no entry.
    [[nodiscard]] static QHash<QString, int> here(const QList<PlatformAgent> &agents, const QString &board);
    [[nodiscard]] static std::optional<QString> hereNote(int count);
    // Some live agent runs in the cloud.
    [[nodiscard]] static bool usesCredits(const QList<PlatformAgent> &agents);
    [[nodiscard]] static std::optional<QString> asking(int count);

    // The first row of the board.
    [[nodiscard]] std::optional<Row> row(const QString &board) const;
    // Over all rows.
    [[nodiscard]] int needsYou() const;

    friend bool operator==(const BoardSummary &, const BoardSummary &) = default;
};

} // namespace quenby
