/*
 * Finds the Debian package that owns a program and opens the first desktop updater that starts.
 * run() asks dpkg-query for the owner, owningPackage() reads the answer, and the entries of
 * updaters() are then tried in order. The package name decides only whether to go on and what is
 * logged; it is not passed to the updater. System calls go through Tools, so the flow itself
 * touches no process directly.
 */
#include "Updates/UpdateHandOff.h"

#include "Support/Failure.h"

#include <QLoggingCategory>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

using namespace Qt::Literals::StringLiterals;

namespace quenby::UpdateHandOff {

namespace {

Q_LOGGING_CATEGORY(lcHandOff, "updates")

// dpkg-query should answer at once; a lookup that hangs must not hold the session for ever.
constexpr double queryLimitSeconds = 10;

// A Debian package name with an optional architecture qualifier.
bool isPackageName(const QString &name)
{
    // The anchors make the whole text match, so a sentence with spaces is no name; the "+" asks
    // for at least two characters before any ":amd64" style qualifier.
    static const QRegularExpression pattern(u"^[a-z0-9][a-z0-9+.-]+(:[a-z0-9-]+)?$"_s);
    return pattern.match(name).hasMatch();
}

// dpkg-query reads its argument as a pattern; a path that holds pattern characters could
// match files of other packages.
bool isPlainPath(const QString &path)
{
    // A path without a leading slash is refused as well, because dpkg-query would look for that
    // text anywhere inside a path.
    static const QRegularExpression patternCharacters(u"[*?\\[\\]\\\\]"_s);
    return path.startsWith(u'/') && !patternCharacters.match(path).hasMatch();
}

} // namespace

Tools Tools::system()
{
    Tools tools;
    tools.run = [](QString program, QStringList arguments, std::stop_token stop) {
        return NativeCommand::run(
            std::move(program), std::move(arguments), std::nullopt, queryLimitSeconds, false, std::move(stop));
    };
    tools.findProgram = [](const QString &name) { return QStandardPaths::findExecutable(name); };
    tools.startDetached = [](const QString &program, const QStringList &arguments) {
        return QProcess::startDetached(program, arguments);
    };
    return tools;
}

QList<Updater> updaters()
{
    return {
        { u"gnome-software"_s, { u"--mode=updates"_s } },
        { u"plasma-discover"_s, { u"--mode"_s, u"Update"_s } },
        { u"update-manager"_s, {} },
    };
}

std::optional<QString> owningPackage(const QByteArray &dpkgQueryOutput)
{
    for (const QByteArray &rawLine : dpkgQueryOutput.split('\n')) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.startsWith(u"diversion by "_s))
            continue;
        // Searching for ": /" steps over the colon of an architecture: "larkwell:amd64:
        // /usr/bin/larkwell" splits after "amd64". A result of -1 means no separator and 0 means
        // no name before it.
        const qsizetype separator = line.indexOf(u": /"_s);
        if (separator <= 0)
            continue;
        // Only the first of several owners is considered: "a1, b2: /path" gives "a1". If it is
        // malformed, the search moves to the next line, not to "b2".
        const QString first = line.left(separator).split(u',').first().trimmed();
        if (isPackageName(first))
            return first;
    }
    return std::nullopt;
}

// The parameters are taken by value because the coroutine still uses them after the wait, when the
// caller's own objects may be gone.
QCoro::Task<Outcome> run(QString executable, Tools tools, std::stop_token stop)
{
    const QString dpkgQuery = tools.findProgram(u"dpkg-query"_s);
    if (dpkgQuery.isEmpty() || !isPlainPath(executable)) {
        qCInfo(lcHandOff) << "the application was not installed by a package manager this system knows";
        co_return Outcome::notPackaged;
    }
    QStringList query { u"-S"_s, executable };
    const NativeCommand::Result owner = co_await tools.run(dpkgQuery, std::move(query), stop);
    // Whoever asked has gone; nothing may be opened on their behalf.
    if (stop.stop_requested())
        throw CancelledError();
    // Output is read only when dpkg-query succeeded; a failed lookup ends as notPackaged, just
    // like an answer without a usable name.
    const std::optional<QString> package = owner.status == 0 ? owningPackage(owner.output) : std::nullopt;
    if (!package) {
        qCInfo(lcHandOff) << "no package owns" << executable;
        co_return Outcome::notPackaged;
    }
    for (const Updater &updater : updaters()) {
        const QString program = tools.findProgram(updater.program);
        // An updater that is installed but does not start is passed over for the next one, so
        // noUpdater also covers the case where every start failed.
        if (!program.isEmpty() && tools.startDetached(program, updater.arguments)) {
            qCInfo(lcHandOff) << "update of package" << *package << "handed to" << updater.program;
            co_return Outcome::handedOver;
        }
    }
    qCInfo(lcHandOff) << "no software updater to take the update of package" << *package;
    co_return Outcome::noUpdater;
}

} // namespace quenby::UpdateHandOff
