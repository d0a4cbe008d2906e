#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace quenby {

class ConnectKeyOption;

// A coding-agent runtime a person can connect, with the facts the connect flow needs: its
// command-line tool, whether that tool signs in by itself and with which arguments, and the
// words and key choices of its subscription. A plain value; every table is fixed.
class ConnectRuntime
{
public:
    enum Case { claude, codex, opencode };

    // The cases in display order.
    [[nodiscard]] static const std::array<ConnectRuntime, 3> &allCases();

    // "claude-code", "codex" or "opencode", exactly; anything else gives none.
    [[nodiscard]] static std::optional<ConnectRuntime> fromRawValue(QStringView raw);
    // A runtime type as agent records spell it: "claude" is accepted beside "claude-code".
    [[nodiscard]] static std::optional<ConnectRuntime> fromRuntime(QStringView runtime);

    constexpr ConnectRuntime(Case value) // NOLINT(google-explicit-constructor): a case is a runtime
        : m_case(value)
    { }

    [[nodiscard]] constexpr Case value() const { return m_case; }
    // The raw value, also the identity.
    [[nodiscard]] QString id() const;
    [[nodiscard]] QString name() const;
    // The command looked up on this computer; none for OpenCode, which has no sign-in of its own.
    [[nodiscard]] std::optional<QString> binary() const;
    [[nodiscard]] bool signsIn() const { return m_case != opencode; }
    // The arguments of the tool's own sign-in, after the tool's path.
    [[nodiscard]] QStringList macArguments() const;
    // How the connect sentences name what the person signs in with.
    [[nodiscard]] QString subscription() const;
    // The API-key choices, a new list on each read.
    [[nodiscard]] QList<ConnectKeyOption> keyOptions() const;

    friend constexpr bool operator==(ConnectRuntime, ConnectRuntime) = default;

private:
    Case m_case;
};

[[nodiscard]] size_t qHash(ConnectRuntime runtime, size_t seed = 0);

} // namespace quenby
