/*
 * Finds out what the running desktop does on a title bar double click, as the raw word from its
 * settings. read() picks the desktop first: under KDE it parses kwinrc files through kwinValueIn()
 * and kwinValue(), otherwise it runs gsettings and unquotes the output with gsettingsValue(). A
 * file that cannot be opened or a program that fails leaves the value absent with the desktop
 * still set, so callers get a result rather than an error.
 */
#include "Desktop/TitleBarSetting.h"

#include <QFile>
#include <QLoggingCategory>
#include <QProcess>
#include <QStandardPaths>

#include <QCoroProcess>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

Q_LOGGING_CATEGORY(lcTitleBar, "window.titlebar")

constexpr QByteArrayView kwinGroup = "[Windows]";
constexpr QByteArrayView kwinKey = "TitlebarDoubleClickCommand";

// A KDE key may carry an option in brackets, such as [$i] for a value locked by the
// administrator.
bool isKwinKey(QByteArrayView key)
{
    if (!key.startsWith(kwinKey))
        return false;
    // What follows the name must be nothing or a bracketed part: "TitlebarDoubleClickCommand[$i]"
    // passes, while a longer name that merely starts the same does not.
    const QByteArrayView rest = key.sliced(kwinKey.size());
    return rest.isEmpty() || (rest.startsWith('[') && rest.endsWith(']'));
}

std::optional<QString> kwinValueIn(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return TitleBarSetting::kwinValue(file.readAll());
}

} // namespace

TitleBarSetting::Desktop TitleBarSetting::desktopOf(QStringView currentDesktop)
{
    for (const QStringView entry : currentDesktop.split(u':')) {
        if (entry.trimmed().compare(u"KDE", Qt::CaseInsensitive) == 0)
            return Desktop::kde;
    }
    return Desktop::gnome;
}

std::optional<QString> TitleBarSetting::kwinValue(QByteArrayView kwinrc)
{
    std::optional<QString> value;
    bool inGroup = false;
    for (const QByteArray &rawLine : kwinrc.toByteArray().split('\n')) {
        const QByteArray line = rawLine.trimmed();
        if (line.startsWith('[')) {
            // Each header switches the group on or off, so a key counts only between [Windows] and
            // the next header, and a second [Windows] further down counts again.
            inGroup = line == kwinGroup;
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (!inGroup || equals < 0 || !isKwinKey(QByteArrayView(line).first(equals).trimmed()))
            continue;
        // The scan goes on after a match so that a later line can override it. An empty right side
        // gives an empty string, which counts as set and keeps read() from trying the next file.
        value = QString::fromUtf8(line.sliced(equals + 1).trimmed());
    }
    return value;
}

std::optional<QString> TitleBarSetting::gsettingsValue(QByteArrayView output)
{
    const QByteArrayView text = output.trimmed();
    // The size check refuses a lone quote, which would pass both other tests and make the slice
    // length negative. 'none' with its quotes is 6 long, so 4 characters from index 1 give none.
    if (text.size() < 2 || !text.startsWith('\'') || !text.endsWith('\''))
        return std::nullopt;
    return QString::fromUtf8(text.sliced(1, text.size() - 2));
}

QCoro::Task<TitleBarSetting> TitleBarSetting::read(QString gsettingsProgram, std::chrono::milliseconds timeout)
{
    TitleBarSetting setting;
    setting.desktop = desktopOf(qEnvironmentVariable("XDG_CURRENT_DESKTOP"));

    if (setting.desktop == Desktop::kde) {
        // The person's own file comes first and overrides the system-wide defaults.
        const QStringList files = QStandardPaths::locateAll(QStandardPaths::GenericConfigLocation, u"kwinrc"_s);
        for (const QString &path : files) {
            setting.value = kwinValueIn(path);
            if (setting.value)
                break;
        }
        co_return setting;
    }

    QProcess process;
    process.setProgram(gsettingsProgram);
    process.setArguments({ u"get"_s, u"org.gnome.desktop.wm.preferences"_s, u"action-double-click-titlebar"_s });
    process.setStandardErrorFile(QProcess::nullDevice());
    auto waiting = qCoro(process);
    if (!co_await waiting.start(QIODevice::ReadOnly, timeout)) {
        qCDebug(lcTitleBar) << "could not start" << gsettingsProgram;
        co_return setting;
    }
    if (!co_await waiting.waitForFinished(timeout)) {
        qCDebug(lcTitleBar) << gsettingsProgram << "did not answer in time";
        process.kill();
        co_return setting;
    }
    if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        setting.value = gsettingsValue(process.readAllStandardOutput());
    co_return setting;
}

} // namespace quenby
