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

    // The This Computer page before the computer is set up.
    [[nodiscard]] static EmptyWords thisMac();
    // The same words, with the page's headline in place of the message whenever the state
    // has something more particular to say than the plain introduction (a computer that is
    // set up but not connected, say).
    [[nodiscard]] static EmptyWords thisMac(const ThisMacStatus &status);

    friend bool operator==(const EmptyWords &, const EmptyWords &) = default;
};

} // namespace quenby
