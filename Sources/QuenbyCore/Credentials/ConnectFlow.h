#pragma once

#include "Credentials/ConnectKeyOption.h"
#include "Credentials/ConnectRuntime.h"
#include "Credentials/ConnectStep.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <chrono>
#include <exception>
#include <optional>

namespace quenby {

class ConnectFailure;

struct ConnectSession;

// The state machine of connecting one runtime: the way chosen (the runtime's own sign-in on
// this computer, a sign-in the platform runs in the cloud, or a pasted key), the phase the
// connection is in, what has been learnt on the way, and where the result is to be kept.
//
// A plain value without side effects: it starts nothing, calls nothing and keeps no time.
// Its owner (the connect sheet) runs the work, feeds what the work reports into it and draws
// from it. Every change applies in every phase; nothing here fails.
class ConnectFlow
{
public:
    enum class Route { mac, cloud, key };

    class Phase
    {
    public:
        enum class Case {
            looking,
            choose,
            browser,
            cloudStarting,
            cloudWaiting,
            cloudNeedsCode,
            key,
            saving,
            done,
            failed
        };

        // The phases without data: looking, choose, cloudStarting and saving. The others are
        // made with the makers below; built from their case here they carry empty data.
        Phase(Case value); // NOLINT(google-explicit-constructor): a case is a phase

        // The sign-in on this computer runs: the address read from the tool, and whether
        // the tool asked for a code from the page.
        [[nodiscard]] static Phase browser(std::optional<QUrl> url, bool pasteCode);
        [[nodiscard]] static Phase cloudWaiting(std::optional<QUrl> url, std::optional<QString> userCode);
        [[nodiscard]] static Phase cloudNeedsCode(std::optional<QUrl> url);
        [[nodiscard]] static Phase key(ConnectKeyOption option);
        // Connected; the name of the credential holding the result.
        [[nodiscard]] static Phase done(QString credentialName);
        // Not connected; the sentence to show.
        [[nodiscard]] static Phase failed(QString sentence);

        [[nodiscard]] Case value() const { return m_case; }
        // browser, cloudWaiting and cloudNeedsCode.
        [[nodiscard]] const std::optional<QUrl> &url() const { return m_url; }
        // browser.
        [[nodiscard]] bool pasteCode() const { return m_pasteCode; }
        // cloudWaiting.
        [[nodiscard]] const std::optional<QString> &userCode() const { return m_userCode; }
        // key.
        [[nodiscard]] const std::optional<ConnectKeyOption> &option() const { return m_option; }
        // done: the credential's name; failed: the sentence.
        [[nodiscard]] const QString &text() const { return m_text; }

        friend bool operator==(const Phase &, const Phase &) = default;

    private:
        Case m_case;
        std::optional<QUrl> m_url;
        bool m_pasteCode = false;
        std::optional<QString> m_userCode;
        std::optional<ConnectKeyOption> m_option;
        QString m_text;
    };

    // Pause between two reads of a cloud sign-in session, on a continuous clock.
    static constexpr std::chrono::milliseconds pollInterval { 1500 };
    // A cloud sign-in still running this long after it started is cancelled and fails with
    // ConnectWords::cloudTimedOut.
    static constexpr std::chrono::seconds cloudLimit { 600 };
    // The time limit of the sign-in on this computer.
    static constexpr std::chrono::seconds macLimit { 600 };

    // Claude and Codex start looking for their tool; OpenCode, which has no sign-in of its
    // own, starts on its first key option.
    explicit ConnectFlow(ConnectRuntime runtime);

    [[nodiscard]] ConnectRuntime runtime() const { return m_runtime; }
    [[nodiscard]] const Phase &phase() const { return m_phase; }
    // None until the lookup of the tool has ended.
    [[nodiscard]] std::optional<bool> cliFound() const { return m_cliFound; }
    // Once the platform has said it has no cloud sign-in, never again.
    [[nodiscard]] bool cloudOffered() const { return m_cloudOffered; }
    // The person's choice to keep the result only on this computer.
    [[nodiscard]] bool local() const { return m_local; }
    void setLocal(bool local) { m_local = local; }
    // None while the person chooses.
    [[nodiscard]] std::optional<Route> route() const { return m_route; }

    // The way to offer first.
    [[nodiscard]] Route primary() const;
    [[nodiscard]] bool offersKey() const { return true; }
    // A cloud sign-in always ends in the vault, whatever `local` says.
    [[nodiscard]] bool savesLocally() const;
    [[nodiscard]] bool finished() const { return m_phase.value() == Phase::Case::done; }
    [[nodiscard]] bool signsInOnMac() const { return m_cliFound == true; }
    // The step list of a running sign-in; empty on the key way and while choosing.
    [[nodiscard]] QList<ConnectStep> progress() const;
    // Where to go after the sign-in on this computer failed: the cloud when the tool stopped
    // as soon as it started (pass whether that was the failure) and the cloud is offered.
    [[nodiscard]] std::optional<Route> fallback(bool exitedAtOnce) const;
    [[nodiscard]] std::optional<Route> fallback(const ConnectFailure &after) const;
    // Whether an error means the platform has no cloud sign-in at all: a CloudFailure
    // "not_deployed" or "Not Found", exactly.
    [[nodiscard]] static bool isAbsent(const std::exception &error);
    [[nodiscard]] static bool isAbsent(const std::exception_ptr &error);

    // The lookup of the tool ended.
    void found(bool found);
    void chose(Route route);
    void chose(const ConnectKeyOption &option);
    void back();
    // Starting or reading a cloud sign-in failed with an error for which isAbsent holds.
    void cloudAbsent();
    // An event of the sign-in on this computer; only gathers while in the browser phase.
    void browser(const std::optional<QUrl> &url, bool pasteCode);
    void saving();
    void saved(const QString &credentialName);
    void failed(const QString &sentence);
    // A read of the cloud sign-in session. A finished session whose credential has no name
    // ends in `unnamedCredential`, the name the sign-in credential of this runtime is saved
    // under (ConnectSave::name).
    void apply(const ConnectSession &session, const QString &unnamedCredential);
    // The same, with the name the connect save gives this runtime's sign-in credential.
    void apply(const ConnectSession &session);

    friend bool operator==(const ConnectFlow &, const ConnectFlow &) = default;

private:
    [[nodiscard]] Phase firstKey() const;

    ConnectRuntime m_runtime;
    Phase m_phase;
    std::optional<bool> m_cliFound;
    bool m_cloudOffered = true;
    bool m_local = false;
    std::optional<Route> m_route;
};

[[nodiscard]] size_t qHash(ConnectFlow::Route route, size_t seed = 0);

} // namespace quenby
