#include "TerminalSession.h"

#include "Desktop/UrlOpener.h"
#include "Runtimes/ProviderSetup.h"
#include "Shell/Terminal/TerminalView.h"
#include "Terminal/TerminalEnvironment.h"
#include "Terminal/TerminalPreferences.h"
#include "Terminal/TerminalRuntime.h"

#include <QDir>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

TerminalConfig sessionConfig(const TerminalRuntime *runtime, bool dark)
{
    if (runtime)
        return runtime->config(dark);
    return TerminalConfig::make(TerminalPreferences::defaultFontSize, TerminalPreferences::defaultScrollbackMB,
        TerminalPreferences::defaultOptionAsAlt, TerminalPreferences::defaultCursorBlink, dark);
}

} // namespace

const QString TerminalSession::couldNotStartSentence = u"Could not start the terminal. Close this tab and try again."_s;
const QString TerminalSession::copyAction = u"copy_to_clipboard"_s;
const QString TerminalSession::pasteAction = u"paste_from_clipboard"_s;
const QString TerminalSession::selectAllAction = u"select_all"_s;

TerminalSession::TerminalSession(QString directory, Services services, QObject *parent)
    : QObject(parent)
    , m_id(QUuid::createUuid())
    , m_directory(std::move(directory))
    , m_services(std::move(services))
{
    // The runtime announces each change once, on a later turn of the loop; the connection ends
    // with whichever of the two goes first.
    if (m_services.runtime)
        connect(m_services.runtime, &TerminalRuntime::settingsChanged, this, [this] { applyAppearance(m_dark, true); });
}

TerminalSession::~TerminalSession()
{
    // The view may sit in a container of a page that outlives the session; it goes with the
    // session, and its program with it.
    delete m_view.data();
}

void TerminalSession::setRunning(bool running)
{
    if (m_running == running)
        return;
    m_running = running;
    Q_EMIT runningChanged();
}

void TerminalSession::setShowSearch(bool shown)
{
    if (m_showSearch == shown)
        return;
    m_showSearch = shown;
    Q_EMIT showSearchChanged();
}

void TerminalSession::setSurfaceCommand(std::optional<QString> command)
{
    m_surfaceCommand = std::move(command);
    if (m_view && m_view->props().relayed != m_surfaceCommand.has_value()) {
        TerminalView::Props props = m_view->props();
        props.relayed = m_surfaceCommand.has_value();
        m_view->setProps(std::move(props));
    }
}

void TerminalSession::setLaunchError(std::optional<QString> sentence)
{
    if (m_launchError == sentence)
        return;
    m_launchError = std::move(sentence);
    Q_EMIT launchErrorChanged();
}

TerminalView *TerminalSession::terminal()
{
    if (m_view)
        return m_view;
    TerminalView::Props props {
        .id = m_id,
        .config = sessionConfig(m_services.runtime, m_dark),
        .focusedLook = std::nullopt,
        .openLink =
            [opener = m_services.opener](const QUrl &address) {
                if (opener)
                    opener->open(address);
            },
        .directoryChanged = {},
        .exited = [this](int code) { exited(code); },
        // The commands sessions run attach to an agent's terminal.
        .relayed = m_surfaceCommand.has_value(),
    };
    m_view = new TerminalView(std::move(props));
    return m_view;
}

void TerminalSession::exited(int code)
{
    if (m_exitCode != code) {
        m_exitCode = code;
        Q_EMIT exitCodeChanged();
    }
    setRunning(false);
}

void TerminalSession::start()
{
    if (m_started)
        return;
    TerminalView *view = terminal();
    // Off screen the view has no size to give the program; a later call starts it.
    if (!view->isVisible())
        return;
    m_started = true;

    std::optional<QString> failure;
    if (!m_services.setup) {
        failure = QString();
    } else {
        const TerminalEnvironment::Terminal own {
            .toolsFolder = m_services.setup->toolsBin(),
            .home = QDir::homePath(),
            .tabId = m_id,
        };
        failure = view->start({
            .directory = m_directory,
            .command = m_surfaceCommand.value_or(QString()),
            .environment
            = TerminalEnvironment::build(TerminalEnvironment::current(), own, m_services.setup->environment()),
        });
    }
    m_surface = !failure.has_value();
    // A child that ended during the start has already said so; it is not running again.
    setRunning(m_surface && !m_exitCode && view->engine().isRunning());
    if (failure)
        setLaunchError(failure->isEmpty() ? couldNotStartSentence : *failure);
    applyAppearance(m_dark, true);
}

void TerminalSession::free()
{
    // A start after this would run the command a second time in the same session.
    m_started = true;
    m_surface = false;
    delete m_view.data();
    setRunning(false);
}

bool TerminalSession::perform(const QString &action)
{
    if (!m_surface || !m_view)
        return false;
    if (action == copyAction)
        m_view->copy();
    else if (action == pasteAction)
        m_view->paste();
    else if (action == selectAllAction)
        m_view->selectAll();
    else
        return false;
    return true;
}

void TerminalSession::send(const QString &text)
{
    if (!m_surface || !m_view)
        return;
    m_view->engine().sendText(text);
}

void TerminalSession::applyAppearance(bool dark, bool force)
{
    const bool previous = m_dark;
    m_dark = dark;
    if (!m_view)
        return;
    TerminalView::Props props = m_view->props();
    if (!m_surface) {
        // Without a program only the colours follow; the settings are read at the start.
        if (props.config.dark != dark) {
            props.config.dark = dark;
            props.config.colors = TerminalConfig::colorsFor(dark);
            m_view->setProps(std::move(props));
        }
        return;
    }
    if (previous == dark && !force)
        return;
    props.config = sessionConfig(m_services.runtime, dark);
    m_view->setProps(std::move(props));
    ++m_reloads;
}

} // namespace quenby
