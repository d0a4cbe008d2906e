#pragma once

#include "CommandLine/CloudCLIUsageError.h"
#include "Platform/PlatformAgent.h"

#include <QList>
#include <QString>

#include <optional>
#include <variant>

namespace quenby {

// A control frame the server sends on an agent's terminal stream (one JSON object per text
// message; terminal bytes travel as data messages), and the static helpers of that stream:
// the resize frame the client sends, the wording of a refusal, and finding an agent by what
// a person typed on the command line.
class PlatformTerminalMessage
{
public:
    // The terminal program ended, with its exit code when the server gave one.
    struct Exited
    {
        std::optional<qint64> code;
        friend bool operator==(const Exited &, const Exited &) = default;
    };
    // The server will not open (or keep) the terminal, with a reason code.
    struct Refused
    {
        QString reason;
        friend bool operator==(const Refused &, const Refused &) = default;
    };

    [[nodiscard]] static PlatformTerminalMessage exited(std::optional<qint64> code = std::nullopt);
    [[nodiscard]] static PlatformTerminalMessage refused(QString reason);

    [[nodiscard]] const std::variant<Exited, Refused> &value() const { return m_value; }
    [[nodiscard]] const Exited *asExited() const { return std::get_if<Exited>(&m_value); }
    [[nodiscard]] const Refused *asRefused() const { return std::get_if<Refused>(&m_value); }

    // {"type":"resize","cols":C,"rows":R}, exactly so (key order, no spaces).
    [[nodiscard]] static QString resize(int cols, int rows);
    // The server frame in one text message; none for anything else (the caller ignores it).
    // A refusal without a string reason reads as "unavailable".
    [[nodiscard]] static std::optional<PlatformTerminalMessage> read(const QString &text);
    // The stream a refusal came on: an agent's terminal, or one of its ports behind a web card.
    enum class Stream { terminal, port };

    // The sentence for a refusal reason, matched exactly; a generic one names other codes. A
    // port stream words its own reasons and the plan refusals (as the failure table does) and
    // takes the terminal's sentence for every other reason.
    [[nodiscard]] static QString words(const QString &reason, Stream stream = Stream::terminal);
    // The live agent (neither terminated nor failed) the query names: by exact id, then by
    // name ignoring letter case, then by id prefix (with or without "agt-"). Ambiguous,
    // unknown and empty queries answer a usage error with a message for the person.
    [[nodiscard]] static std::variant<PlatformAgent, CloudCLIUsageError> agent(
        const QString &query, const QList<PlatformAgent> &agents);

    friend bool operator==(const PlatformTerminalMessage &, const PlatformTerminalMessage &) = default;

private:
    explicit PlatformTerminalMessage(std::variant<Exited, Refused> value)
        : m_value(std::move(value))
    { }

    std::variant<Exited, Refused> m_value;
};

} // namespace quenby
