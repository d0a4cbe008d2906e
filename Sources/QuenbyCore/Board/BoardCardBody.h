#pragma once

#include <QString>

#include <variant>

namespace quenby {

struct BoardCardState;
struct PlatformAgent;

// What the body of a board card shows: the agent's chat, a line saying the conversation shows
// when the agent wakes, or a line saying where a new agent comes from.
struct BoardCardBody
{
    struct Incoming
    {
        QString text;
        friend bool operator==(const Incoming &, const Incoming &) = default;
    };
    struct Wake
    {
        QString text;
        friend bool operator==(const Wake &, const Wake &) = default;
    };
    struct Chat
    {
        friend bool operator==(const Chat &, const Chat &) = default;
    };

    std::variant<Incoming, Wake, Chat> value;

    // `transcript` is true when the card has conversation items to show; `profile` and
    // `board` are names.
    [[nodiscard]] static BoardCardBody of(const PlatformAgent &agent,
                                          const BoardCardState &state,
                                          bool transcript,
                                          const QString &profile,
                                          const QString &board);

    friend bool operator==(const BoardCardBody &, const BoardCardBody &) = default;
};

} // namespace quenby
