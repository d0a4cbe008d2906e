#pragma once

#include "Support/Failure.h"

#include <QString>
#include <QtGlobal>

#include <optional>

namespace quenby {

class CloudFailure;

// The failure of every request to the local agent daemon: a snake_case code, either the
// exchange's own ("agentd_unreachable", ...) or the daemon's refusal passed through, and the
// free disk space the daemon says it still needs when it gives one.
class AgentdError final : public Failure
{
public:
    explicit AgentdError(QString code, std::optional<qint64> needBytes = std::nullopt);

    [[nodiscard]] QString code() const override { return m_code; }
    [[nodiscard]] const std::optional<qint64> &needBytes() const { return m_needBytes; }

    // The sentence for people: the shared sentence of the code, or, for a code the shared
    // table does not know, the daemon's own general sentence.
    [[nodiscard]] QString errorDescription() const;
    [[nodiscard]] QString userText() const override { return errorDescription(); }
    // "AgentdError(code)" or "AgentdError(code, needBytes: n)", for logs.
    [[nodiscard]] QString description() const;
    // The same failure in the shared vocabulary, without detail.
    [[nodiscard]] CloudFailure failure() const;

    // The sentence rule on its own, for the daemon's other failure values.
    [[nodiscard]] static QString sentence(const QString &code);
    // What people read for a code no table lists.
    [[nodiscard]] static QString generalSentence();
    // Whether `code` says the running daemon is older than this application: it predates a
    // request ("agentd_too_old", "unknown_request") or still runs the file an update has
    // replaced ("agentd_replaced"). Restarting the daemon is the cure for all three.
    [[nodiscard]] static bool meansOlderDaemon(QStringView code);

    friend bool operator==(const AgentdError &a, const AgentdError &b)
    {
        return a.m_code == b.m_code && a.m_needBytes == b.m_needBytes;
    }

private:
    QString m_code;
    std::optional<qint64> m_needBytes;
};

} // namespace quenby
