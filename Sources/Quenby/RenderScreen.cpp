#include "RenderScreen.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryFile>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

QByteArray RenderScreen::configuration()
{
    const QJsonObject screen {
        { u"name"_s, u"render"_s },
        { u"x"_s, 0 },
        { u"y"_s, 0 },
        { u"width"_s, points.width() },
        { u"height"_s, points.height() },
        { u"logicalDpi"_s, 96 },
        { u"logicalBaseDpi"_s, 96 },
        { u"dpr"_s, ratio },
    };
    return QJsonDocument(QJsonObject { { u"screens"_s, QJsonArray { screen } } }).toJson(QJsonDocument::Compact);
}

RenderScreen::RenderScreen()
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return;
    m_platformSet = true;
    auto file = std::make_unique<QTemporaryFile>(QDir::temp().filePath(u"larkwell-render-screen-XXXXXX.json"_s));
    const QByteArray bytes = configuration();
    // The platform's options are split at colons and commas, so a path holding one cannot be
    // named; without the file the plugin's own screen serves, and renders still draw at their
    // own ratio.
    if (!file->open() || file->write(bytes) != bytes.size() || !file->flush() || file->fileName().contains(u':')
        || file->fileName().contains(u',')) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return;
    }
    file->close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(file->fileName()));
    m_file = std::move(file);
}

RenderScreen::~RenderScreen()
{
    applicationMade();
}

void RenderScreen::applicationMade()
{
    m_file.reset();
    if (m_platformSet)
        qunsetenv("QT_QPA_PLATFORM");
    m_platformSet = false;
}

} // namespace quenby
