#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <memory>
#include <optional>

namespace quenby {

class ProviderSetup;
class TerminalRuntime;
class TerminalView;
class UrlOpener;

// One terminal tab: the state the tab shows and the owner of the terminal view that draws it.
// It starts its program once, and only while its view is on screen, in its directory with its
// command and the environment the runtimes' setup hands in; it keeps the terminal's colours in
// step with the light or dark appearance and with the terminal settings. The tab registries
// keep it between visits of a page, so the program outlives the views that show it. It never
// starts a second program: a new program is a new session. Main thread only.
class TerminalSession final : public QObject
{
    Q_OBJECT

public:
    // What every session of the process is made with; the composition root makes them once.
    struct Services
    {
        // The settings every terminal draws with; none draws with the default settings and
        // hears of no change.
        TerminalRuntime *runtime = nullptr;
        // The runtimes' variables and the tools folder first on PATH. Without it a session
        // cannot build its program's environment and does not start.
        ProviderSetup *setup = nullptr;
        // Opens the links the person Ctrl+clicks; none opens nothing.
        std::shared_ptr<UrlOpener> opener;
    };

    // The failure sentence when nothing better says why the terminal did not start.
    static const QString couldNotStartSentence;

    // The edit commands `perform` knows.
    static const QString copyAction; // "copy_to_clipboard"
    static const QString pasteAction; // "paste_from_clipboard"
    static const QString selectAllAction; // "select_all"

    TerminalSession(QString directory, Services services, QObject *parent = nullptr);
    ~TerminalSession() override;

    [[nodiscard]] QUuid id() const { return m_id; }
    [[nodiscard]] QString directory() const { return m_directory; }
    [[nodiscard]] bool isRunning() const { return m_running; }
    // The registries say a session they closed no longer runs.
    void setRunning(bool running);
    [[nodiscard]] std::optional<int> exitCode() const { return m_exitCode; }
    [[nodiscard]] std::optional<QString> launchError() const { return m_launchError; }
    // While the terminal's search is open, its host leaves the keyboard focus where it is.
    [[nodiscard]] bool showSearch() const { return m_showSearch; }
    void setShowSearch(bool shown);
    // The command the program runs; set before the first start (none runs the person's shell).
    [[nodiscard]] std::optional<QString> surfaceCommand() const { return m_surfaceCommand; }
    void setSurfaceCommand(std::optional<QString> command);

    // The terminal view, made on first use; always the same view for the session's life.
    [[nodiscard]] TerminalView *terminal();
    // Whether a start was tried, and whether it made a terminal.
    [[nodiscard]] bool started() const { return m_started; }
    [[nodiscard]] bool hasSurface() const { return m_surface; }
    // The scheme applied last (dark at first).
    [[nodiscard]] bool dark() const { return m_dark; }
    // Configurations handed to the live terminal so far.
    [[nodiscard]] int reloads() const { return m_reloads; }

    // Starts the program when it was never started and the view is on screen.
    void start();
    // Ends the program for good, as when its tab is closed: the terminal view goes (hanging
    // the program up), the session is no longer running and never starts again. Hosts that
    // still show the session show an empty terminal.
    void free();
    // Runs an edit command on the terminal; false when there is no terminal or the name is
    // not one of the commands above.
    bool perform(const QString &action);
    // Hands text to the program as if typed; dropped when there is no terminal.
    void send(const QString &text);
    // Takes the scheme. The view's colours follow at once; a live terminal gets a fresh
    // configuration when the scheme changed or `force` says so.
    void applyAppearance(bool dark, bool force);

Q_SIGNALS:
    void runningChanged();
    void exitCodeChanged();
    void launchErrorChanged();
    void showSearchChanged();

private:
    void exited(int code);
    void setLaunchError(std::optional<QString> sentence);

    QUuid m_id;
    QString m_directory;
    Services m_services;
    bool m_running = false;
    std::optional<int> m_exitCode;
    std::optional<QString> m_launchError;
    bool m_showSearch = false;
    QPointer<TerminalView> m_view;
    std::optional<QString> m_surfaceCommand;
    bool m_started = false;
    bool m_surface = false;
    bool m_dark = true;
    int m_reloads = 0;
};

} // namespace quenby
