#pragma once

#include "Credentials/ConnectCLI.h"
#include "Credentials/ConnectFlow.h"
#include "Credentials/ConnectMacSession.h"
#include "Credentials/ConnectRuntime.h"
#include "Credentials/ConnectSession.h"
#include "Support/Pause.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <chrono>
#include <memory>
#include <optional>
#include <stop_token>

namespace quenby {

class Clock;
class CloudHTTPClient;
class PlatformModel;
class ThisMacModel;
class UrlOpener;
struct PlatformCredential;

// What a connect model talks through besides the shared models.
struct ConnectModelServices
{
    // The shell that runs the tool search; empty: the person's login shell when it speaks
    // the sh language (ConnectCLI::lookupShell).
    QString shell;
    std::chrono::milliseconds lookupLimit = ConnectCLI::lookupLimit;
    // The pauses of the sign-in on this computer.
    ConnectMacSession::Timing macTiming;
    // Where the sign-in on this computer makes its temporary home; empty: ConnectHome's own
    // folder, the one the application sweeps at start.
    QString temporaryRoot;
    // The cloud sign-in's limit is measured on this clock and its polls wait on `sleep`;
    // null and empty take the platform model's.
    std::shared_ptr<Clock> clock;
    Sleep sleep;
    // Opens sign-in pages; null takes the platform model's opener.
    std::shared_ptr<UrlOpener> opener;
    // The hosts a sign-in page may come from; empty: the runtimes' own sign-in sites.
    ConnectSession::PageHosts pageHosts;
};

// One attempt to connect a runtime, drawn by one connect sheet: it looks for the runtime's
// tool on this computer, runs the tool's own sign-in there, follows a sign-in the platform runs
// in the cloud, or takes a pasted key; it saves what came of it (in the vault or in this
// computer's keyring through the local daemon), retires the older entries the new one makes
// redundant, and publishes the flow for the sheet to draw.
//
// Main thread only. The one long job (the tool search, the sign-in here, the cloud sign-in)
// owns a stop source; choosing a way, going back and cancelling stop it first. A key save and
// a pasted code are short tasks of their own that nothing stops. Every task holds the model
// weakly: once it is gone a finishing step changes nothing, but a credential already saved
// is still followed by the refresh and the clearing of what it replaces, so closing the sheet
// after a success never leaves two entries behind. A seeded model (renders) starts nothing by
// itself.
class ConnectModel final : public QObject
{
    Q_OBJECT

public:
    using Services = ConnectModelServices;

    ConnectModel(ConnectRuntime runtime, PlatformModel &platform, ThisMacModel &thisMac,
        std::optional<ConnectFlow> seeded = std::nullopt, Services services = {}, QObject *parent = nullptr);
    ~ConnectModel() override;

    // ---- Published state ------------------------------------------------------------------

    [[nodiscard]] const ConnectFlow &flow() const { return m_flow; }
    [[nodiscard]] const QString &code() const { return m_code; }
    [[nodiscard]] const QString &key() const { return m_key; }
    // The keep-on-this-computer switch: the flow's own `local`.
    [[nodiscard]] bool local() const { return m_flow.local(); }

    // The boxes of the sheet write these as the person types; the switch writes local.
    void setCode(const QString &code);
    void setKey(const QString &key);
    void setLocal(bool local);

    // ---- Plain state ----------------------------------------------------------------------

    [[nodiscard]] ConnectRuntime runtime() const { return m_flow.runtime(); }
    [[nodiscard]] PlatformModel &platform() const;
    [[nodiscard]] ThisMacModel &thisMac() const;
    [[nodiscard]] bool seeded() const { return m_seeded; }
    [[nodiscard]] const std::optional<ConnectCLI::Found> &cli() const { return m_cli; }
    [[nodiscard]] bool macRunning() const { return m_mac != nullptr; }
    // Whether the one long job runs.
    [[nodiscard]] bool working() const { return m_work.has_value(); }
    [[nodiscard]] const std::optional<QString> &cloudSession() const { return m_cloudSession; }
    // The last sign-in page opened in the browser; never cleared, so the same page is never
    // opened twice by one model.
    [[nodiscard]] const std::optional<QUrl> &opened() const { return m_opened; }
    // Whether a save would go to this computer's keyring: the switch is on, the way is not the
    // cloud (whose sign-in always ends in the vault) and this computer is ready.
    [[nodiscard]] bool savesHere() const;

    // ---- Operations -----------------------------------------------------------------------

    // Starts looking for the runtime's tool; only from `looking`, never on a seeded model or
    // for OpenCode, which has no tool of its own. The sheet calls it when it is shown.
    void start();
    // Hands the pasted code to the running sign-in (here or in the cloud); the box is emptied
    // whatever it held.
    void submitCode();
    // Saves the pasted key for the key option of the current phase; the box is emptied.
    void saveKey();
    // The sheet is closing: the boxes are emptied and, unless connected, the work is stopped.
    void cancel();

    // What the sheet's controls do. Choosing a way stops the earlier work, moves the flow on
    // and starts the sign-in of that way (nothing more for the key way); going back stops the
    // work and returns to the choice; picking a key option only changes the key form.
    void choose(ConnectFlow::Route route);
    void back();
    void pickKey(const ConnectKeyOption &option);

    // Stops the long job and the sign-in here, and withdraws an open cloud sign-in.
    void stopWork();
    void runMac();
    void runCloud();

    // Replaces the flow (renders and tests).
    void setFlow(ConnectFlow flow);

Q_SIGNALS:
    // Any published value changed.
    void changed();

private:
    // The long job's handle: a fresh stop source for each job.
    struct Work
    {
        std::stop_source stop;
        quint64 id = 0;
    };

    [[nodiscard]] std::stop_token beginWork();
    void endWork(quint64 id);
    void publish(const ConnectFlow &flow);
    void fail(const QString &sentence);
    void event(const ConnectMacSession::Event &event);
    // A polled or answered cloud session: into the flow, and a new sign-in page to the browser.
    void apply(const ConnectSession &session);
    void cancelCloud();
    void save(const ConnectMacSession::Outcome &outcome);
    [[nodiscard]] PlatformCredential entryFor(const std::optional<ConnectKeyOption> &key, bool local) const;
    [[nodiscard]] std::shared_ptr<Clock> clock() const;
    [[nodiscard]] Sleep sleep() const;
    [[nodiscard]] ConnectSession::PageHosts pageHosts() const;

    static QCoro::Task<void> finding(QPointer<ConnectModel> self, quint64 id, ConnectRuntime runtime, QString shell,
        std::chrono::milliseconds limit, std::stop_token stop);
    static QCoro::Task<void> signingInHere(
        QPointer<ConnectModel> self, quint64 id, std::shared_ptr<ConnectMacSession> mac, std::stop_token stop);
    static QCoro::Task<void> signingInCloud(QPointer<ConnectModel> self, quint64 id, std::stop_token stop);
    static QCoro::Task<void> storing(QPointer<ConnectModel> self, QPointer<PlatformModel> platform,
        PlatformCredential entry, QByteArray value, bool isFile);
    static QCoro::Task<void> sendingCode(QPointer<ConnectModel> self, CloudHTTPClient client, QString session,
        QString code, ConnectSession::PageHosts hosts);

    ConnectFlow m_flow;
    QString m_code;
    QString m_key;
    QPointer<PlatformModel> m_platform;
    QPointer<ThisMacModel> m_thisMac;
    Services m_services;
    std::optional<ConnectCLI::Found> m_cli;
    std::shared_ptr<ConnectMacSession> m_mac;
    std::optional<Work> m_work;
    quint64 m_works = 0;
    std::optional<QString> m_cloudSession;
    std::optional<QUrl> m_opened;
    bool m_seeded = false;
};

} // namespace quenby
