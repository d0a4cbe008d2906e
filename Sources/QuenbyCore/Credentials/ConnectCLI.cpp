#include "ConnectCLI.h"

#include "Agentd/NativeCommand.h"
#include "ConnectRuntime.h"
#include "Support/Failure.h"

#include <QFileInfo>

#include <pwd.h>
#include <unistd.h>

#include <array>

using namespace Qt::Literals::StringLiterals;

namespace quenby::ConnectCLI {
namespace {

bool isSpaceOrTab(QChar c)
{
    return c == u' ' || c == u'\t';
}

QString trimmedSpacesAndTabs(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isSpaceOrTab(text[begin]))
        ++begin;
    while (end > begin && isSpaceOrTab(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

bool isExecutableFile(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

// The second try runs an interactive shell, which reads the set-up that only terminals read.
QStringList lookupFlags()
{
    return { u"-lc"_s, u"-ilc"_s };
}

} // namespace

QString marker()
{
    return u"__larkwell_connect__"_s;
}

const QStringList &passedThrough()
{
    static const QStringList names { u"VOLTA_HOME"_s, u"ASDF_DATA_DIR"_s, u"ASDF_DIR"_s, u"MISE_DATA_DIR"_s,
        u"NVM_DIR"_s, u"FNM_DIR"_s, u"NODENV_ROOT"_s, u"PNPM_HOME"_s, u"BUN_INSTALL"_s, u"N_PREFIX"_s };
    return names;
}

const QList<std::pair<QString, QString>> &defaults()
{
    static const QList<std::pair<QString, QString>> folders {
        { u"VOLTA_HOME"_s, u"$HOME/.volta"_s },
        { u"ASDF_DATA_DIR"_s, u"$HOME/.asdf"_s },
        { u"MISE_DATA_DIR"_s, u"${XDG_DATA_HOME:-$HOME/.local/share}/mise"_s },
        { u"NVM_DIR"_s, u"$HOME/.nvm"_s },
        { u"NODENV_ROOT"_s, u"$HOME/.nodenv"_s },
        { u"BUN_INSTALL"_s, u"$HOME/.bun"_s },
    };
    return folders;
}

QString lookupScript(ConnectRuntime runtime)
{
    const std::optional<QString> binary = runtime.binary();
    if (!binary)
        return {};
    QString script = u"printf '\\n"_s + marker() + u"%s\\n"_s + marker() + u"%s\\n' \"$(command -v "_s + *binary
        + u" 2>/dev/null)\" \"$PATH\"; "_s;
    QStringList tests;
    for (const QString &name : passedThrough()) {
        QString fallback;
        for (const auto &[variable, folder] : defaults()) {
            if (variable == name)
                fallback = folder;
        }
        tests.append(u"v=\"${"_s + name + u":-"_s + fallback + u"}\"; [ -n \"$v\" ] && [ -d \"$v\" ] && printf '"_s
            + marker() + name + u"=%s\\n' \"$v\""_s);
    }
    script += tests.join(u"; "_s);
    script += u"; true"_s;
    return script;
}

std::optional<Found> parse(const QString &output)
{
    const QString mark = marker();
    QStringList kept;
    for (const QString &line : output.split(u'\n')) {
        if (line.startsWith(mark))
            kept.append(line.sliced(mark.size()));
    }
    if (kept.size() < 2)
        return std::nullopt;
    Found found;
    found.path = trimmedSpacesAndTabs(kept[0]);
    found.searchPath = kept[1];
    if (!found.path.startsWith(u'/') || found.path.contains(u" aliased "_s) || found.searchPath.isEmpty())
        return std::nullopt;
    // A shell that reports "PATH=/..." in place of the value has not printed a search path.
    if (found.searchPath.contains(u'=') && !found.searchPath.startsWith(u'/'))
        return std::nullopt;
    for (qsizetype i = 2; i < kept.size(); ++i) {
        const QString &line = kept[i];
        qsizetype start = 0;
        while (start < line.size() && line[start] == u'=')
            ++start;
        const qsizetype equals = line.indexOf(u'=', start);
        if (equals < 0)
            continue;
        const QString name = line.sliced(start, equals - start);
        const QString value = line.sliced(equals + 1);
        if (name.isEmpty() || value.isEmpty() || !passedThrough().contains(name) || !value.startsWith(u'/'))
            continue;
        found.environment.insert(name, value);
    }
    return found;
}

QString lookupShell(const QString &loginShell)
{
    static const std::array<QString, 5> shLike { u"zsh"_s, u"bash"_s, u"sh"_s, u"dash"_s, u"ksh"_s };
    if (loginShell.startsWith(u'/')) {
        const QString name = loginShell.sliced(loginShell.lastIndexOf(u'/') + 1);
        for (const QString &known : shLike) {
            if (name == known)
                return loginShell;
        }
    }
    return u"/bin/bash"_s;
}

QString loginShell()
{
    // getpwuid_r: the lookup runs on whichever thread asks, and other code may read the user
    // database at the same time.
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    QByteArray buffer(size > 0 ? qsizetype(size) : 16'384, '\0');
    passwd entry {};
    passwd *result = nullptr;
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), size_t(buffer.size()), &result) != 0 || !result
        || !result->pw_shell)
        return {};
    return QString::fromLocal8Bit(result->pw_shell);
}

QCoro::Task<std::optional<Found>> find(ConnectRuntime runtime, QString shell, std::chrono::milliseconds limit,
    std::stop_token stop)
{
    const QString script = lookupScript(runtime);
    if (script.isEmpty())
        co_return std::nullopt;
    const double seconds = double(limit.count()) / 1000.0;
    const QStringList tries = lookupFlags();
    for (const QString &flags : tries) {
        std::optional<NativeCommand::Result> result;
        QStringList arguments;
        arguments << flags << script;
        try {
            result = co_await NativeCommand::run(shell, arguments, std::nullopt, seconds, false, stop);
        } catch (const CancelledError &) {
            throw;
        } catch (const Failure &) {
            // A shell that cannot start or runs too long counts as finding nothing.
        }
        if (stop.stop_requested())
            throw CancelledError();
        if (!result)
            continue;
        std::optional<Found> found = parse(QString::fromUtf8(result->output));
        if (found && isExecutableFile(found->path))
            co_return found;
    }
    co_return std::nullopt;
}

} // namespace quenby::ConnectCLI
