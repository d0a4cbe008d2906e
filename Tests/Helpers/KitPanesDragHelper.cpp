// The panes on a real display, for the drag test: two panes side by side, p1 [t1 t2] and
// p2 [t3], in an 800 by 400 window at the screen's top-left corner. It writes one JSON line
// per change to standard output: "ready" with the screen rectangles of every tab and content
// area, "layout" after every change of the layout (with the same rectangles), and "dragging"
// whenever the dragged tab changes, with the milliseconds since the drag began.
#include "HelperOutput.h"
#include "Presentation/PaneTabs.h"
#include "Presentation/PaneTabsWords.h"
#include "Shell/Kit/KitPaneTab.h"
#include "Shell/Kit/KitPaneView.h"
#include "Shell/Kit/KitPanes.h"
#include "Design/WorkspaceFont.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

QJsonObject describe(const PaneTabs &layout, const KitPanes &panes, const QString &event)
{
    QJsonArray paneList;
    for (const PaneTabs::Pane &pane : layout.panes()) {
        const KitPaneView *view = panes.pane(pane.id);
        QJsonObject tabs;
        if (view)
            for (const QString &tab : pane.tabs)
                if (const KitPaneTab *widget = view->tab(tab))
                    tabs.insert(tab, screenRect(*widget));
        paneList.append(QJsonObject { { u"id"_s, pane.id }, { u"tabs"_s, tabs },
            { u"content"_s, view ? screenRect(*view->contentArea()) : QJsonArray() } });
    }
    return { { u"event"_s, event }, { u"focused"_s, layout.focused }, { u"panes"_s, paneList } };
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    WorkspaceFont::registerUnbundled();

    PaneTabs layout(u"t1"_s);
    layout.add(u"t2"_s);
    layout.split(u"t3"_s, PaneTabs::Edge::right);

    QWidget window;
    KitPanes *panes = nullptr;
    panes = new KitPanes({ .layout = { .get = [&layout] { return layout; },
                               .set =
                                   [&layout, &panes](const PaneTabs &value) {
                                       layout = value;
                                       // Told after the panes drew it, so the rectangles are new.
                                       QTimer::singleShot(
                                           0, panes, [&layout, &panes] { sayLine(describe(layout, *panes, u"layout"_s)); });
                                   } },
                             .title = [](const QString &tab) { return tab; },
                             .newLabel = PaneTabsWords::newTerminal(),
                             .content = [](const QString &tab) { return new QLabel(tab); } },
        &window);
    auto *column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(panes);
    window.move(0, 0);
    window.resize(800, 400);
    window.show();

    // The drag state has no signal of its own; a look every few milliseconds is plenty here.
    std::optional<QString> seen;
    QElapsedTimer since;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &window, [&] {
        if (panes->dragging() == seen)
            return;
        if (!seen)
            since.start();
        seen = panes->dragging();
        sayLine({ { u"event"_s, u"dragging"_s }, { u"tab"_s, seen ? QJsonValue(*seen) : QJsonValue() },
            { u"ms"_s, since.isValid() ? since.elapsed() : 0 } });
    });
    watch.start(5);
    QTimer::singleShot(300, &window, [&] { sayLine(describe(layout, *panes, u"ready"_s)); });
    return app.exec();
}
