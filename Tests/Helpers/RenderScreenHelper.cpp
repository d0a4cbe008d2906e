// The screen a render's application gets, for the render screen's test: it makes the render
// screen and a GUI application as the window's module does for every render (with "--own", as
// a self-check that takes its own screen does), then writes one
// JSON line: the platform, its screens (size in points and pixel ratio), the platform variable
// while the application was made and after, and whether the screen's file is still there.
#include "HelperOutput.h"
#include "Renders/RenderScreen.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

int main(int argc, char **argv)
{
    const bool own = argc > 1 && qstrcmp(argv[1], "--own") == 0;
    RenderScreen screen(own ? RenderScreen::Platform::own : RenderScreen::Platform::callers);
    const QString during = qEnvironmentVariable("QT_QPA_PLATFORM");
    QGuiApplication app(argc, argv);
    screen.applicationMade();

    QJsonArray screens;
    for (const QScreen *each : QGuiApplication::screens())
        screens.append(QJsonObject { { u"width"_s, each->geometry().width() },
            { u"height"_s, each->geometry().height() }, { u"ratio"_s, each->devicePixelRatio() } });
    const QString file = QRegularExpression(u"configfile=([^:,]+)"_s).match(during).captured(1);
    sayLine({ { u"platform"_s, QGuiApplication::platformName() }, { u"screens"_s, screens }, { u"during"_s, during },
        { u"after"_s, qEnvironmentVariable("QT_QPA_PLATFORM") }, { u"configfile"_s, file },
        { u"fileLeft"_s, !file.isEmpty() && QFileInfo::exists(file) } });
    return 0;
}
