#pragma once

#include "Support/JSONValue.h"

#include <QString>

namespace quenby {

// The state of one clone, push or pull on the platform: running until it is done (with its
// result, JSON null when none was given) or failed (with a failure code); both ends are final.
class PlatformGitHubOperation
{
public:
    enum class Kind { running, done, failed };

    PlatformGitHubOperation() = default;
    [[nodiscard]] static PlatformGitHubOperation running();
    [[nodiscard]] static PlatformGitHubOperation done(JSONValue result);
    [[nodiscard]] static PlatformGitHubOperation failed(QString code);

    // Always gives a state: "done" and "failed" are matched exactly, anything else is running.
    [[nodiscard]] static PlatformGitHubOperation fromJSON(const JSONValue::Object &object);

    // Code of a failed operation whose platform gave no text error.
    [[nodiscard]] static QString transferFailedCode();

    [[nodiscard]] Kind kind() const { return m_kind; }
    // The result of a done operation; JSON null in every other state.
    [[nodiscard]] const JSONValue &result() const { return m_result; }
    // The failure code of a failed operation; empty in every other state.
    [[nodiscard]] const QString &failure() const { return m_failure; }

    bool operator==(const PlatformGitHubOperation &) const = default;

private:
    Kind m_kind = Kind::running;
    JSONValue m_result;
    QString m_failure;
};

} // namespace quenby
