#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace quenby {

struct PlatformAgent;
struct PlatformBoard;

// The board page's add panel: the profiles offered for a new agent, each noting how many of
// its agents already live on the board, and the agents that could move onto the board.
namespace BoardAddList {

struct Profile
{
    QString id;
    QString name;
    std::optional<QString> runtime;
    std::optional<QString> note;

    friend bool operator==(const Profile &, const Profile &) = default;
};

// Profiles shown in the add panel of a board that has cards.
inline constexpr int panelLimit = 4;
// Profiles shown on an empty board.
inline constexpr int emptyLimit = 3;

// The first `limit` profiles in their order, each noted with its live agents on the board;
// a note the profile came with never survives.
[[nodiscard]] QList<Profile> profiles(const QList<Profile> &profiles,
                                      const QList<PlatformAgent> &agents,
                                      const QString &board,
                                      int limit);
// The live agents on no known board.
[[nodiscard]] QList<PlatformAgent> notOnABoard(const QList<PlatformAgent> &agents, const QList<PlatformBoard> &boards);

} // namespace BoardAddList
} // namespace quenby
