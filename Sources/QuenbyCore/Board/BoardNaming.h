#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace quenby {

struct PlatformAgent;
struct PlatformProfileSummary;

// The name proposed for a new agent launched onto a board, so that two live agents of one
// profile on the same board never share a name.
namespace BoardNaming {

struct Suggestion
{
    QString name;
    // The sentence under the name field that says why the name got a number.
    std::optional<QString> hint;

    friend bool operator==(const Suggestion &, const Suggestion &) = default;
};

// The profile's name while no live agent of the profile is on the board; else the name with
// the first number from 2 up that no live agent's name on the board takes, letter case aside.
[[nodiscard]] Suggestion suggested(const PlatformProfileSummary &profile, const QList<PlatformAgent> &onBoard);

} // namespace BoardNaming
} // namespace quenby
