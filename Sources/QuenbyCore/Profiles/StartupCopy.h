#pragma once

#include <QString>
#include <QStringView>

namespace quenby {

// The sentences about a profile's start-up commands, in one place.
namespace StartupCopy {

// The first half of the sentence for a line refused as root.
inline constexpr QStringView refusalLead = u"Runs a file the agent can change, as root.";
// The second half, naming the file.
[[nodiscard]] QString refusalRest(const QString &file);

// How far the start-up commands run over their limit: "1 character over the 20,000 limit",
// else the count grouped in the en_US style ("1,500 characters over the 20,000 limit").
[[nodiscard]] QString setupOver(qsizetype excess);

} // namespace StartupCopy
} // namespace quenby
