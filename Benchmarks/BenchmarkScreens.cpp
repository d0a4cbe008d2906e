#include "BenchmarkScreens.h"

#include <QDir>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScreen>
#include <QTemporaryFile>

using namespace Qt::Literals::StringLiterals;

namespace quenby::BenchmarkScreens {

namespace {

QJsonObject benchmarkScreen(const QString &name, int x, qreal ratio)
{
    return { { u"name"_s, name }, { u"x"_s, x }, { u"y"_s, 0 }, { u"width"_s, 800 }, { u"height"_s, 600 },
        { u"logicalDpi"_s, 96 }, { u"logicalBaseDpi"_s, 96 }, { u"dpr"_s, ratio } };
}

} // namespace

std::unique_ptr<QTemporaryFile> configure()
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return nullptr;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    auto file = std::make_unique<QTemporaryFile>(QDir::temp().filePath(u"larkwell-bench-screens-XXXXXX.json"_s));
    // A window takes the screen holding its centre: the sharp screen lies beyond any window the
    // benchmarks open on the first.
    const QJsonObject screens { { u"screens"_s,
        QJsonArray { benchmarkScreen(u"first"_s, 0, 1), benchmarkScreen(u"sharp"_s, 100000, sharpRatio) } } };
    const QByteArray bytes = QJsonDocument(screens).toJson(QJsonDocument::Compact);
    // The platform's options are split at colons and commas: such a path cannot be named.
    if (!file->open() || file->write(bytes) != bytes.size() || !file->flush() || file->fileName().contains(u':')
        || file->fileName().contains(u','))
        return nullptr;
    file->close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(file->fileName()));
    return file;
}

QScreen *withRatio(qreal ratio)
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    for (QScreen *screen : screens) {
        if (screen->devicePixelRatio() == ratio)
            return screen;
    }
    return nullptr;
}

} // namespace quenby::BenchmarkScreens
