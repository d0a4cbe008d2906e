#include "AgentAdapters.h"

#include "Support/DecodingError.h"
#include "Support/Failure.h"
#include "Support/SourceTree.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>

#include <cstdio>
#include <cstdlib>
#include <mutex>

using namespace Qt::Literals::StringLiterals;

namespace quenby::AgentAdapters {
namespace {

[[noreturn]] void stop(const QString &message)
{
    // Written straight to the standard error rather than through a message handler, so the
    // reason is seen whatever logging set-up the process has at this early point.
    const QByteArray text = message.toLocal8Bit() + '\n';
    std::fputs(text.constData(), stderr);
    std::fflush(stderr);
    std::abort();
}

QString describe(const std::exception &error)
{
    if (const auto *decoding = dynamic_cast<const DecodingError *>(&error))
        return decoding->path().isEmpty() ? decoding->reason() : decoding->path() + u": "_s + decoding->reason();
    if (const auto *failure = dynamic_cast<const Failure *>(&error))
        return failure->code();
    return QString::fromLocal8Bit(error.what());
}

} // namespace

QStringList installedCandidates()
{
    QStringList result;
    if (QCoreApplication::instance()) {
        const QDir executable(QCoreApplication::applicationDirPath());
        result.append(executable.filePath(fileName.toString()));
        result.append(QDir::cleanPath(executable.filePath(u"../share/larkwell/"_s + fileName)));
    }
    result.append(SourceTree::root() + u"/Resources/"_s + fileName);
    result.append(resourcePath.toString());
    return result;
}

std::optional<QString> locate(const QMap<QString, QString> &environment, const QStringList &candidates)
{
    QStringList tried;
    const auto variable = environment.constFind(pathVariable.toString());
    if (variable != environment.constEnd() && !variable->isEmpty())
        tried.append(*variable);
    tried += candidates;
    for (const QString &candidate : std::as_const(tried)) {
        const QFileInfo info(candidate);
        if (info.exists())
            return info.absoluteFilePath();
    }
    return std::nullopt;
}

std::optional<QString> locate()
{
    const QProcessEnvironment process = QProcessEnvironment::systemEnvironment();
    QMap<QString, QString> environment;
    if (process.contains(pathVariable.toString()))
        environment.insert(pathVariable.toString(), process.value(pathVariable.toString()));
    return locate(environment, installedCandidates());
}

AgentAdapterRegistry load(const QString &path)
{
    if (QFileInfo(path).isDir())
        throw DecodingError(QString(), u"the path is a folder, not a file"_s);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DecodingError(QString(), u"the file cannot be read ("_s + file.errorString() + u')');
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw DecodingError(QString(), u"the file cannot be read ("_s + file.errorString() + u')');
    return AgentAdapterRegistry::load(data);
}

AgentAdapterRegistry loadOrStop(const std::optional<QString> &path)
{
    if (!path)
        stop(u"No AgentAdapters.json: set LARKWELL_ADAPTERS_PATH, or run from a bundle or the source tree."_s);
    try {
        return load(*path);
    } catch (const std::exception &error) {
        stop(u"AgentAdapters.json at "_s + *path + u" could not be loaded: "_s + describe(error));
    }
}

const AgentAdapterRegistry &shared()
{
    static std::once_flag once;
    static std::optional<AgentAdapterRegistry> registry;
    std::call_once(once, [] { registry.emplace(loadOrStop(locate())); });
    return *registry;
}

} // namespace quenby::AgentAdapters
