#pragma once

#include "Presentation/PlatformSoftwareList.h"
#include "Profiles/StartupRunAs.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QRegularExpression;

namespace quenby {

struct StartupEntry;

// The rules the start-up commands editor applies to a line: the refusal of root lines that
// run a file the agent can change, the install lines that belong in a software list instead,
// and the limit on the whole start-up text.
//
// The patterns are compiled once, on first use, and only read afterwards, so every function
// here may be called from any thread.
namespace StartupRules {

// An install line for a package manager, as detected by packageOf.
struct Package
{
    // apt, npm or uv (pipx lines install through uv).
    PlatformSoftwareList manager;
    // One or more names, in the order written.
    QStringList names;

    friend bool operator==(const Package &, const Package &) = default;
};

// The file that the line, run as root, would run from a place the agent can write, as it
// stands in the line (runs of "/" made single); none when there is none.
[[nodiscard]] std::optional<QString> rootRefusal(const QString &line);
// The refusal sentence for that file.
[[nodiscard]] QString rootRefusalWords(const QString &file);
// agent for a line rootRefusal refuses, root for every other.
[[nodiscard]] StartupRunAs suggestedRunAs(const QString &line);

// The package a single install line adds (apt-get/apt install [-y] names..., npm i|install
// -g name, uv tool install name, pipx install name); none for any other line, and for a line
// with a name that is not plainly a package name.
[[nodiscard]] std::optional<Package> packageOf(const QString &line);
// The line that installs one package of a list: uv and npm by their tools, every other list
// through apt-get.
[[nodiscard]] QString installCommand(PlatformSoftwareList list, const QString &name);

// Every match of the pattern in the text, in order.
[[nodiscard]] QStringList all(const QRegularExpression &pattern, const QString &text);
// The pieces before, between and after the matches, empty ones included.
[[nodiscard]] QStringList split(const QString &text, const QRegularExpression &pattern);

// The patterns. Each is a constant; the name patterns match whole texts only.
[[nodiscard]] const QRegularExpression &slashes();
[[nodiscard]] const QRegularExpression &spaces();
[[nodiscard]] const QRegularExpression &agentPlaces();
[[nodiscard]] const QRegularExpression &homeVariable();
[[nodiscard]] const QRegularExpression &absolute();
[[nodiscard]] const QRegularExpression &assignment();
[[nodiscard]] const QRegularExpression &aptName();
[[nodiscard]] const QRegularExpression &npmName();
[[nodiscard]] const QRegularExpression &uvName();
[[nodiscard]] const QRegularExpression &packageNameOnly();

// ---- The limit on a profile's own start-up text ----

// In UTF-16 code units, over the texts of the own entries (an unknown element counts 0).
inline constexpr qsizetype setupLimit = 20000;
[[nodiscard]] qsizetype setupLength(const QList<StartupEntry> &entries);
// How far the entries run over the limit; none up to and including it.
[[nodiscard]] std::optional<qsizetype> setupExcess(const QList<StartupEntry> &entries);
// The sentence for that excess; none within the limit.
[[nodiscard]] std::optional<QString> setupProblem(const QList<StartupEntry> &entries);

} // namespace StartupRules
} // namespace quenby
