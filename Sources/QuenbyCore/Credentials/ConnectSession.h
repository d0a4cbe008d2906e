#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace quenby {

class JSONValue;

// One read of a runtime sign-in that the platform runs on its own machines: where it stands,
// the page the person approves it on (and a code to enter there), and what it made once done.
// A plain value; two records are equal when all five fields are.
struct ConnectSession
{
    // Where the sign-in stands. Text the platform sends that is none of the six known words
    // (compared exactly, case included) is kept as `unknown` with that text; an unknown state
    // equals only an unknown state of the same text.
    class State
    {
    public:
        enum Case { starting, waiting, needsCode, done, failed, cancelled, unknown };

        // A named case; `unknown` built this way carries the empty text (use fromRaw to keep one).
        State(Case value); // NOLINT(google-explicit-constructor): a case is a state

        [[nodiscard]] static State fromRaw(const QString &raw);

        [[nodiscard]] Case value() const noexcept { return m_value; }
        [[nodiscard]] const QString &raw() const noexcept { return m_raw; }

        friend bool operator==(const State &, const State &) = default;

    private:
        State(Case value, QString raw);

        Case m_value;
        QString m_raw;
    };

    // The credential the finished sign-in saved in the vault.
    struct Credential
    {
        QString id;
        std::optional<QString> name;

        friend bool operator==(const Credential &, const Credential &) = default;
    };

    // Whether a host (already in lower case) may serve a sign-in page: the hosts of the
    // runtimes' own sign-in sites, the same list the output of a sign-in on this computer is
    // read against.
    using PageHosts = std::function<bool(const QString &host)>;
    // The runtimes' own sign-in sites, as the output of a sign-in on this computer reads them.
    [[nodiscard]] static PageHosts signInHosts();

    State state = State(State::starting);
    // Only ever an https address on a sign-in host: it is opened in the browser as it stands.
    std::optional<QUrl> url;
    std::optional<QString> userCode;
    std::optional<Credential> credential;
    std::optional<QString> error;

    // Reads a record that stands bare or wrapped in a "session" object. None when the value
    // is no object or its "state" is no text; members of a wrong type read as absent, and an
    // address that is not https on a sign-in host is dropped.
    [[nodiscard]] static std::optional<ConnectSession> fromJSON(const JSONValue &value, const PageHosts &pageHosts);
    // The same from an answer's bytes: DecodingError when they are not JSON, CloudFailure
    // "unavailable" when they hold no readable record.
    [[nodiscard]] static ConnectSession fromAnswer(const QByteArray &answer, const PageHosts &pageHosts);

    // The address when it may be handed to the browser, else none.
    [[nodiscard]] static std::optional<QUrl> signInAddress(const QString &text, const PageHosts &pageHosts);

    friend bool operator==(const ConnectSession &, const ConnectSession &) = default;
};

} // namespace quenby
