#pragma once

#include <QMap>
#include <QString>
#include <QStringView>

#include <array>

namespace quenby {

// The fixed names, limits and text checks of the credentials this computer keeps for its
// agents. The local agent daemon alone reads and writes their values in the keyring; the
// application only asks it to (AgentdCredentialsClient).
namespace AgentdCredentials {

// The keyring service under which the daemon keeps the values. The application never opens
// those items itself.
inline constexpr QStringView service = u"com.ostwyn.quenby.credential";
// The largest value, in bytes, that may be saved or read back.
inline constexpr qsizetype maxValueBytes = 65536;
// The most Unicode scalars a label may have.
inline constexpr qsizetype maxLabelLength = 200;
// The daemon's credential operations.
inline constexpr std::array<QStringView, 5> requests { u"credentialPut", u"credentialDelete", u"credentialList",
    u"credentialAdopt", u"credentialExport" };

// An item the daemon keeps: "kc-" and exactly 16 lower-case hexadecimal digits.
[[nodiscard]] bool isItem(const QString &text);
// An account credential's id: 1 to 40 bytes, a lower-case ASCII letter first, then
// lower-case ASCII letters, digits and "-".
[[nodiscard]] bool isEntry(const QString &text);
// A label to show for an item: not empty, at most maxLabelLength scalars, no control
// character.
[[nodiscard]] bool isLabel(const QString &text);

// The daemon's socket from an environment alone; the rule AgentdLocation::socketPath keeps,
// with the process user's home folder when the environment names none.
[[nodiscard]] QString socketPath(const QMap<QString, QString> &environment);

} // namespace AgentdCredentials
} // namespace quenby
