#pragma once

#include <QDateTime>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QtMessageHandler>

#include <memory>

namespace quenby {

class Clock;

// The application's own record of what went wrong, which a problem report can carry. Once
// installed it sees every message the process logs through Qt (and hands each on to the
// handler that was there before); it keeps the warnings, criticals and fatals as lines
// "<UTC date to the second>Z [<category>] <message>":
// - in memory, the last `ringLines` of this run;
// - in "larkwell.log" of the application's state folder ($XDG_STATE_HOME/Larkwell, else
//   ~/.local/state/Larkwell), moved to "larkwell.log.1" when it would pass `rotateBytes`, so
//   earlier runs count too. The folder is the owner's alone (0700) and the files are 0600:
//   what the application logs stays private, and nothing logs a secret in the first place.
// A fatal message also leaves a crash report "Larkwell-<date>.ips" in the folder's
// "crashes", where the problem report looks for them.
class AppLog
{
public:
    struct Setup
    {
        // Empty: defaultFolder().
        QString folder;
        // Null: the system clock.
        std::shared_ptr<Clock> clock;
        qint64 rotateBytes = 1024 * 1024;
        qsizetype ringLines = 300;
    };

    static constexpr QStringView fileName = u"larkwell.log";
    static constexpr QStringView crashFolderName = u"crashes";
    // How far back errors() reaches.
    static constexpr qint64 errorWindowSeconds = 24 * 60 * 60;
    // Longer messages are cut, so one chatty line cannot push the others out of the file.
    static constexpr qsizetype messageLimit = 2000;

    // Installs the application's log with the real folder and clock, once; later calls give
    // the same log. Called from main before anything logs.
    static AppLog &install();
    // Installs a log with `setup`, replacing (and uninstalling) one installed before. Tests.
    static AppLog &install(Setup setup);
    // Puts the handler that was there before back and drops the log. Tests.
    static void uninstall();
    // The installed log, if any.
    [[nodiscard]] static AppLog *current();

    // $XDG_STATE_HOME/Larkwell when that variable holds an absolute path, else
    // ~/.local/state/Larkwell.
    [[nodiscard]] static QString defaultFolder();

    [[nodiscard]] QString folder() const { return m_folder; }
    [[nodiscard]] QString logFile() const;
    [[nodiscard]] QString crashFolder() const;

    // This run's kept lines, oldest first.
    [[nodiscard]] QStringList recent() const;
    // The kept lines of the last 24 hours, oldest first: from the files (this and earlier
    // runs) while they can be written, else from this run's memory.
    [[nodiscard]] QStringList errors() const;

    // Keeps one message when its level is warning or above. The handler calls this for every
    // message; it is public so tests can hand it a fatal without ending the process.
    void record(QtMsgType type, const char *category, const QString &message);

    ~AppLog();
    AppLog(const AppLog &) = delete;
    AppLog &operator=(const AppLog &) = delete;

private:
    explicit AppLog(Setup setup);

    void openFile();
    void rotate();
    void writeCrashReport(const QDateTime &when, const QString &line);
    [[nodiscard]] QStringList fileLines() const;

    QString m_folder;
    std::shared_ptr<Clock> m_clock;
    qint64 m_rotateBytes;
    qsizetype m_ringLines;

    mutable QMutex m_lock;
    QStringList m_ring;
    int m_fd = -1;
    qint64 m_size = 0;
};

} // namespace quenby
