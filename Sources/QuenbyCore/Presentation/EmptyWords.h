#pragma once

#include <QString>

#include <optional>

namespace quenby {

struct ThisMacStatus;

// What a page or panel says when it has nothing to show: a title, a sentence, the main
// action's label (empty when the place offers none) and an optional quieter second line.
struct EmptyWords
{
    QString title;
    QString message;
    QString primary;
    std::optional<QString> second;

    // One set of words per page or panel, so every empty place reads alike.
    [[nodiscard]] static EmptyWords profiles();
    [[nodiscard]] static EmptyWords teams();
    [[nodiscard]] static EmptyWords credentials();
    [[nodiscard]] static EmptyWords boards();
    [[nodiscard]] static EmptyWords agents();
    [[nodiscard]] static EmptyWords endedAgents();
    // The agent page's files tab; the agent makes files, so the tab offers no action.
    [[nodiscard]] static EmptyWords files();
    // The agent page's web tab while nothing serves, and while the agent sleeps.
    [[nodiscard]] static EmptyWords web();
    [[nodiscard]] static EmptyWords webAsleep();
    // The This Computer page before the computer is set up.
    [[nodiscard]] static EmptyWords thisMac();
    [[nodiscard]] static EmptyWords skills();
    [[nodiscard]] static EmptyWords connections();
    // The same words, with the page's headline in place of the message whenever the state
    // has something more particular to say than the plain introduction (a computer that is
    // set up but not connected, say).
    [[nodiscard]] static EmptyWords thisMac(const ThisMacStatus &status);

    friend bool operator==(const EmptyWords &, const EmptyWords &) = default;
};

} // namespace quenby
