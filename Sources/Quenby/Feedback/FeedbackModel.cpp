/*
 * Takes a feedback report from the form's state to the upload. showWhatIsSent() and send() move
 * the phase on and start a coroutine, preview() or deliver(), which sets the phase again at its
 * end. Both gather through collect(), which runs collectNow() on the feedback pool; deliver() then
 * builds the request there and hands it to the injected sender. The phase is what keeps two
 * operations apart, so it is set before either coroutine starts. Both coroutines can outlive the
 * model and look at it again only through a QPointer.
 */
#include "Feedback/FeedbackModel.h"

#include "Account/LarkwellAccount.h"
#include "Agentd/AgentdLocation.h"
#include "Cloud/CloudFailure.h"
#include "Desktop/DesktopEntry.h"
#include "Feedback/AppLog.h"
#include "Feedback/FeedbackRequest.h"
#include "Files/FilesWords.h"
#include "Support/Clock.h"
#include "Support/Failure.h"
#include "Support/LinuxHostFacts.h"
#include "Support/PoolTask.h"
#include "Support/TextRules.h"
#include "Support/NamedPool.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QPointer>
#include <QStorageInfo>
#include <QThreadPool>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

Q_LOGGING_CATEGORY(lcFeedbackModel, "feedback")

QThreadPool &feedbackPool()
{
    // Built on first use and shared by every model, so work under way does not depend on the
    // window that began it.
    static NamedPool pool(u"Feedback"_s, 2);
    return pool;
}

// The desktop entry's id: its file name without ".desktop".
QString feedbackDesktopID()
{
    const QString named = QGuiApplication::desktopFileName();
    if (!named.isEmpty())
        return named;
    // chop() does not look at what it removes: the constant has to end in ".desktop", whose 8
    // characters are cut, so "name.desktop" gives "name".
    QString file = DesktopEntry::fileName.toString();
    file.chop(qsizetype(std::char_traits<char>::length(".desktop")));
    return file;
}

// No value when the volume is invalid, not ready or reports a negative size; collectNow() then
// leaves the "freeDisk" entry out.
std::optional<qint64> feedbackFreeDisk()
{
    const QStorageInfo storage(QDir::homePath());
    if (!storage.isValid() || !storage.isReady() || storage.bytesAvailable() < 0)
        return std::nullopt;
    return storage.bytesAvailable();
}

// Rethrows the failure to sort it by type, so `failure` must hold an exception. A Failure with
// text of its own gives that sentence; one with empty text drops out of the try to the general
// sentence at the end. Other exceptions get the general sentence too, and their detail goes to the
// log as a warning.
QString feedbackFailureText(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const Failure &known) {
        const QString text = known.userText();
        if (!text.isEmpty())
            return text;
    } catch (const std::exception &other) {
        qCWarning(lcFeedbackModel) << "Sending feedback failed:" << other.what();
    } catch (...) {
        qCWarning(lcFeedbackModel) << "Sending feedback failed";
    }
    return CloudFailure(u"feedback_failed"_s, std::nullopt).userText();
}

} // namespace

FeedbackModel::Sources FeedbackModel::Sources::system()
{
    Sources sources;
    sources.host = LinuxHostFacts::system();
    sources.version = QCoreApplication::applicationVersion();
    sources.bundle = feedbackDesktopID();
    sources.agentdLog = AgentdLocation::log(AgentdLocation::installedPrefix());
    // The crash folder is settled here, once: the installed log's, or the default one when no log
    // is installed yet.
    const AppLog *log = AppLog::current();
    sources.crashFolders
        = { log ? log->crashFolder() : QDir(AppLog::defaultFolder()).filePath(AppLog::crashFolderName.toString()) };
    // Looks the log up at each call and keeps no pointer, because installing or uninstalling a log
    // destroys the one before. Without a log there are no lines.
    sources.errors = [] {
        const AppLog *installed = AppLog::current();
        return installed ? installed->errors() : QStringList();
    };
    sources.freeDisk = feedbackFreeDisk;
    sources.clock = Clock::system();
    return sources;
}

FeedbackModel::Services FeedbackModel::Services::system(LarkwellAccount &account)
{
    QPointer<LarkwellAccount> held(&account);
    // An ordinary function that returns a task, not a coroutine: with the account gone it throws
    // from the call itself, before there is a task to await. The caller has to guard the call as
    // well as the await.
    return Services {
        Sources::system(),
        [held](FeedbackRequest request) -> QCoro::Task<FeedbackReceipt> {
            if (held.isNull())
                throw CloudFailure(u"feedback_failed"_s, std::nullopt);
            return held->sendFeedback(std::move(request));
        },
    };
}

FeedbackModel::FeedbackModel(FeedbackKind kind, ContextSource context, Services services, QObject *parent)
    : QObject(parent)
    , m_kind(kind)
    , m_context(std::move(context))
    , m_services(std::move(services))
{ }

FeedbackModel::~FeedbackModel() = default;

void FeedbackModel::setKind(FeedbackKind kind)
{
    if (m_kind == kind)
        return;
    m_kind = kind;
    Q_EMIT kindChanged();
}

void FeedbackModel::setMessage(const QString &message)
{
    if (m_message == message)
        return;
    m_message = message;
    Q_EMIT messageChanged();
}

void FeedbackModel::setAttach(bool attach)
{
    // Comes before the equality test, so a repeated false still drops diagnostics that a preview
    // stored after the switch went off.
    if (!attach)
        setShown(std::nullopt);
    if (m_attach == attach)
        return;
    m_attach = attach;
    Q_EMIT attachChanged();
}

void FeedbackModel::setShowing(bool showing)
{
    if (m_showing == showing)
        return;
    m_showing = showing;
    Q_EMIT showingChanged();
}

void FeedbackModel::setShown(std::optional<Shown> shown)
{
    if (m_shown == shown)
        return;
    m_shown = std::move(shown);
    Q_EMIT shownChanged();
}

void FeedbackModel::setPhase(Phase phase)
{
    if (m_phase == phase)
        return;
    m_phase = std::move(phase);
    Q_EMIT phaseChanged();
}

bool FeedbackModel::busy() const
{
    return m_phase.kind == Phase::Kind::collecting || m_phase.kind == Phase::Kind::sending;
}

bool FeedbackModel::canSend() const
{
    // A failed phase does not count as busy, so the same message can be sent again after a
    // failure.
    return !busy() && !TextRules::trimmedWhiteSpace(m_message).isEmpty();
}

void FeedbackModel::showWhatIsSent()
{
    if (busy())
        return;
    // From here busy() turns a second request away. The context is read on the main thread before
    // any pool work; a null source gives no agents and an empty "thisMac".
    setPhase(Phase::collecting());
    (void)preview(m_context ? m_context() : Context {});
}

void FeedbackModel::send()
{
    if (!canSend())
        return;
    setPhase(Phase::sending());
    // A copy, like the other arguments: edits to the form, or dropping the preview, while the
    // report is under way do not change what it carries.
    std::optional<FeedbackDiagnostics> previewed;
    if (m_shown)
        previewed = m_shown->diagnostics;
    (void)deliver(m_kind, m_message, m_attach, std::move(previewed), m_context ? m_context() : Context {});
}

QCoro::Task<void> FeedbackModel::preview(Context context)
{
    // Goes null when the model is destroyed. `m_services` is read before the first co_await, while
    // the model surely exists; after it, members are touched only once `self` has been tested.
    const QPointer<FeedbackModel> self(this);
    QCoro::Task<FeedbackDiagnostics> gathering
        = collect(m_services.sources, std::move(context.agents), std::move(context.thisMac));
    FeedbackDiagnostics diagnostics = co_await std::move(gathering);
    QCoro::Task<QString> writing
        = onPool<QString>(feedbackPool(), [diagnostics] { return QString::fromUtf8(diagnostics.json()); });
    QString text = co_await std::move(writing);
    if (self.isNull())
        co_return;
    // The order matters: setShowing() makes the view open the sheet, which reads the shown text at
    // once, so the text has to be stored first.
    setShown(Shown { std::move(diagnostics), std::move(text) });
    setPhase(Phase::editing());
    setShowing(true);
}

QCoro::Task<void> FeedbackModel::deliver(
    FeedbackKind kind, QString message, bool attach, std::optional<FeedbackDiagnostics> previewed, Context context)
{
    // The task goes on without the model: a report under way is still sent when the window
    // closes, and only the outcome has nowhere to go.
    const QPointer<FeedbackModel> self(this);
    // Copied before the first co_await, after which the model may be gone. The copy of the sender
    // also stays alive for as long as its task runs.
    const Sources sources = m_services.sources;
    const Sender sender = m_services.send;

    // The kind counts only without a preview: an attached problem report gathers now, an attached
    // feature request goes without diagnostics. With attach off, a preview is ignored.
    std::optional<FeedbackDiagnostics> chosen;
    if (attach && previewed) {
        chosen = std::move(previewed);
    } else if (attach && kind == FeedbackKind::problem) {
        QCoro::Task<FeedbackDiagnostics> gathering
            = collect(sources, std::move(context.agents), std::move(context.thisMac));
        chosen = co_await std::move(gathering);
    }
    QCoro::Task<FeedbackRequest> building
        = onPool<FeedbackRequest>(feedbackPool(), [kind, message = std::move(message), sources, chosen] {
              return FeedbackRequest(kind, message, app(sources), chosen);
          });
    FeedbackRequest request = co_await std::move(building);

    Phase outcome;
    try {
        // A missing sender takes the same way as a failed upload: the catch below turns it into a
        // failed phase.
        if (!sender)
            throw CloudFailure(u"feedback_failed"_s, std::nullopt);
        QCoro::Task<FeedbackReceipt> sending = sender(std::move(request));
        const FeedbackReceipt receipt = co_await std::move(sending);
        outcome = Phase::sent(receipt.reference);
    } catch (...) {
        outcome = Phase::failed(feedbackFailureText(std::current_exception()));
    }
    if (self.isNull())
        co_return;
    setPhase(std::move(outcome));
}

FeedbackDiagnostics FeedbackModel::collectNow(
    const Sources &sources, QList<FeedbackDiagnostics::Agent> agents, QString thisMac)
{
    const FeedbackApp facts = app(sources);
    QMap<QString, QString> summary {
        { u"version"_s, facts.version },
        { u"build"_s, facts.build },
        { u"os"_s, facts.os },
        { u"model"_s, facts.model },
        { u"thisMac"_s, std::move(thisMac) },
        { u"bundle"_s, sources.bundle },
    };
    // The entry is left out, not written as zero, when there is no source or it has no answer.
    if (sources.freeDisk) {
        if (const std::optional<qint64> free = sources.freeDisk())
            summary.insert(u"freeDisk"_s, FilesWords::size(*free));
    }
    const std::optional<QString> log
        = sources.agentdLog.isEmpty() ? std::nullopt : FeedbackDiagnostics::agentdLogAt(sources.agentdLog);
    const QStringList errors = sources.errors ? sources.errors() : QStringList();
    const QDateTime now = (sources.clock ? sources.clock : Clock::system())->now();
    return FeedbackDiagnostics(
        std::move(summary), std::move(agents), log, errors, FeedbackDiagnostics::crashesIn(sources.crashFolders, now));
}

QCoro::Task<FeedbackDiagnostics> FeedbackModel::collect(
    Sources sources, QList<FeedbackDiagnostics::Agent> agents, QString thisMac)
{
    // The values move into the job, so the pool thread never reads the model's members.
    return onPool<FeedbackDiagnostics>(
        feedbackPool(), [sources = std::move(sources), agents = std::move(agents), thisMac = std::move(thisMac)] {
            return collectNow(sources, agents, thisMac);
        });
}

// An osVersion() of "24.04" gives "Linux 24.04", none gives "Linux"; an unknown model becomes an
// empty string.
FeedbackApp FeedbackModel::app(const Sources &sources)
{
    const std::optional<QString> version = sources.host ? sources.host->osVersion() : std::nullopt;
    const std::optional<QString> model = sources.host ? sources.host->model() : std::nullopt;
    return FeedbackApp(
        sources.version, sources.build, version ? u"Linux "_s + *version : u"Linux"_s, model.value_or(QString()));
}

} // namespace quenby
