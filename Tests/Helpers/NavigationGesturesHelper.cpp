// The window's back and forward on a real display, for the mouse-button test: a 600 by 400
// window at the screen's top-left corner listening through NavigationGestures, on a history
// of the profiles, teams and skills pages, standing on teams. It writes one JSON line when it
// is ready (with the window's screen rectangle) and one per page change, with the page's key.
#include "AgentWorkspace.h"
#include "Shell/AppShell.h"
#include "Shell/NavigationGestures.h"
#include "Shell/Models/PlatformModel.h"
#include "Design/WorkspaceFont.h"
#include "HelperOutput.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QTimer>
#include <QWidget>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    WorkspaceFont::registerUnbundled();

    AgentWorkspace workspace;
    PlatformModel platform;
    AppShell shell(workspace, AppShell::Services { .platform = &platform });
    for (AppSection::Page page : { AppSection::Page::profiles, AppSection::Page::teams, AppSection::Page::skills })
        shell.setSection(AppSection::of(page));
    shell.goBack();

    QWidget window;
    NavigationGestures gestures(shell, window, {});
    QObject::connect(&shell, &AppShell::sectionChanged, &window, [&shell] {
        sayLine({ { u"event"_s, u"section"_s }, { u"key"_s, shell.section().key() } });
    });
    window.move(0, 0);
    window.resize(600, 400);
    window.show();
    QTimer::singleShot(300, &window, [&window, &shell] {
        const QPoint origin = window.mapToGlobal(QPoint(0, 0));
        sayLine({ { u"event"_s, u"ready"_s }, { u"key"_s, shell.section().key() },
            { u"window"_s, QJsonArray { origin.x(), origin.y(), window.width(), window.height() } } });
    });
    return app.exec();
}
