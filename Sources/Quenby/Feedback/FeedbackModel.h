#pragma once

#include "Feedback/FeedbackApp.h"
#include "Feedback/FeedbackDiagnostics.h"
#include "Feedback/FeedbackKind.h"
#include "Feedback/FeedbackReceipt.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace quenby {

class Clock;
class FeedbackRequest;
class HostFacts;
class LarkwellAccount;

// The state and logic of the Send Feedback window: the kind and text of the message, the
// attach switch, the diagnostics gathered for the preview of what is sent, and the phase the
// view shows. Gathering, turning the diagnostics into text and building the report run on a
// pool thread; sending runs on the main thread through the injected sender.
//
// Main thread only. A fresh model goes with each window; a task still running when the window
// goes finishes without touching it.
class FeedbackModel final : public QObject
{
    Q_OBJECT

public:
    // The agent rows and the "thisMac" line of a report, supplied by the workspace.
    struct Context
    {
        QList<FeedbackDiagnostics::Agent> agents;
        QString thisMac;
    };
    using ContextSource = std::function<Context()>;

    struct Phase
    {
        enum class Kind { sent, failed, editing, collecting, sending };

        Kind kind = Kind::editing;
        // The receipt's reference when sent, the failure's sentence when failed.
        QString text;

        [[nodiscard]] static Phase sent(QString reference) { return { Kind::sent, std::move(reference) }; }
        [[nodiscard]] static Phase failed(QString text) { return { Kind::failed, std::move(text) }; }
        [[nodiscard]] static Phase editing() { return { Kind::editing, {} }; }
        [[nodiscard]] static Phase collecting() { return { Kind::collecting, {} }; }
        [[nodiscard]] static Phase sending() { return { Kind::sending, {} }; }

        friend bool operator==(const Phase &, const Phase &) = default;
    };

    // The diagnostics gathered for the preview and the JSON text it shows.
    struct Shown
    {
        FeedbackDiagnostics diagnostics;
        QString text;

        friend bool operator==(const Shown &, const Shown &) = default;
    };

    // Where the facts of a report come from; system() is the running application's.
    struct Sources
    {
        std::shared_ptr<HostFacts> host;
        // The application's version and build number; empty when unknown.
        QString version;
        QString build;
        // The application's identity on this desktop (its desktop entry's id).
        QString bundle;
        // The daemon's log file.
        QString agentdLog;
        // Folders of crash reports, in order.
        QStringList crashFolders;
        // The application's error lines of the last day.
        std::function<QStringList()> errors;
        // Free bytes on the home folder's volume, when the system tells.
        std::function<std::optional<qint64>()> freeDisk;
        std::shared_ptr<Clock> clock;

        [[nodiscard]] static Sources system();
    };

    // Uploads a report; fails by throwing, as LarkwellAccount::sendFeedback does.
    using Sender = std::function<QCoro::Task<FeedbackReceipt>(FeedbackRequest)>;

    struct Services
    {
        Sources sources;
        Sender send;

        // The real sources, sending through `account`.
        [[nodiscard]] static Services system(LarkwellAccount &account);
    };

    FeedbackModel(FeedbackKind kind, ContextSource context, Services services, QObject *parent = nullptr);
    ~FeedbackModel() override;

    [[nodiscard]] FeedbackKind kind() const { return m_kind; }
    void setKind(FeedbackKind kind);
    [[nodiscard]] const QString &message() const { return m_message; }
    void setMessage(const QString &message);
    [[nodiscard]] bool attach() const { return m_attach; }
    // Turning it off drops the preview's diagnostics, so the next send gathers afresh.
    void setAttach(bool attach);
    [[nodiscard]] bool showing() const { return m_showing; }
    void setShowing(bool showing);
    [[nodiscard]] const std::optional<Shown> &shown() const { return m_shown; }
    [[nodiscard]] const Phase &phase() const { return m_phase; }

    // Collecting or sending: the two operations below then do nothing.
    [[nodiscard]] bool busy() const;
    // The message has more than white space and nothing is under way.
    [[nodiscard]] bool canSend() const;

    // Gathers the diagnostics and opens the preview once they are ready.
    void showWhatIsSent();
    // Sends the report: with the previewed diagnostics when attached and previewed, with
    // fresh ones for an attached problem report without a preview, else without.
    void send();

    // The report's diagnostics, gathered now (blocking: files are read).
    [[nodiscard]] static FeedbackDiagnostics collectNow(
        const Sources &sources, QList<FeedbackDiagnostics::Agent> agents, QString thisMac);
    // The same on a pool thread.
    [[nodiscard]] static QCoro::Task<FeedbackDiagnostics> collect(
        Sources sources, QList<FeedbackDiagnostics::Agent> agents, QString thisMac);
    // The four facts of this run of the application: its version and build, "Linux " and the
    // system's version, and the machine's model.
    [[nodiscard]] static FeedbackApp app(const Sources &sources);

Q_SIGNALS:
    void kindChanged();
    void messageChanged();
    void attachChanged();
    void showingChanged();
    void shownChanged();
    void phaseChanged();

private:
    void setShown(std::optional<Shown> shown);
    void setPhase(Phase phase);

    QCoro::Task<void> preview(Context context);
    QCoro::Task<void> deliver(
        FeedbackKind kind, QString message, bool attach, std::optional<FeedbackDiagnostics> previewed, Context context);

    FeedbackKind m_kind;
    ContextSource m_context;
    Services m_services;
    QString m_message;
    bool m_attach = true;
    bool m_showing = false;
    std::optional<Shown> m_shown;
    Phase m_phase;
};

} // namespace quenby
