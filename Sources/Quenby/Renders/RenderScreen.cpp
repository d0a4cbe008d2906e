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

std::optional<QString> RenderScreen::ownRefusal()
{
    const QByteArray named = qgetenv("QT_QPA_PLATFORM");
    if (named.isEmpty() || named == "offscreen" || named.startsWith("offscreen:"))
        return std::nullopt;
    return u"This check draws on its own off-screen screen; QT_QPA_PLATFORM names \u201C"_s
        + QString::fromLocal8Bit(named) + u"\u201D. Unset it, or set it to offscreen."_s;
}

RenderScreen::RenderScreen(Platform platform)
{
    const QByteArray named = qgetenv("QT_QPA_PLATFORM");
    // For renders any platform named stays; for a check only one with options of its own does,
    // and the bare off-screen platform gives way to this screen.
    const bool keepCallers = !named.isEmpty() && (platform == Platform::callers || named != "offscreen");
    if (keepCallers)
        return;
    if (!named.isEmpty())
        m_callers = named;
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
    if (m_platformSet) {
        if (m_callers)
            qputenv("QT_QPA_PLATFORM", *m_callers);
        else
            qunsetenv("QT_QPA_PLATFORM");
    }
    m_platformSet = false;
    m_callers.reset();
}

} // namespace quenby
