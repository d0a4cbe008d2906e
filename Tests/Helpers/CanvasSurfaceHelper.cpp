// A board's canvas on a real display, for the input test: the stand-in platform's "Launch"
// board (its cards as the platform's world seeds them) in an 800 by 600 window at the screen's
// top-left corner. It writes one JSON line when it is ready (with the canvas's screen
// rectangle) and one for every change of the committed view, the selection and the shortcuts
// help.
#include "Board/BoardLayout.h"
#include "Board/PlatformBoard.h"
#include "Design/WorkspaceFont.h"
#include "Shell/Board/BoardModel.h"
#include "Shell/Board/BoardSurfaceModel.h"
#include "Shell/Board/Canvas/CanvasSurface.h"

#include "Fakes/Platform/FakeBoardsArea.h"
#include "Fakes/Platform/FakePlatform.h"
#include "Fakes/Platform/FakePlatformWorld.h"
#include "HelperOutput.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    WorkspaceFont::registerUnbundled();

    test::FakePlatform fake;
    test::FakePlatformWorld::seed(fake);
    const QString id = test::FakePlatformWorld::launchBoard.toString();
    const std::optional<QJsonObject> seeded = fake.area<test::FakeBoardsArea>().board(id);
    if (!seeded)
        return 2;
    const BoardLayout layout
        = BoardLayout::decode(QJsonDocument((*seeded)[u"layout"_s].toObject()).toJson(QJsonDocument::Compact));

    BoardModel board(id, nullptr, BoardStorage(), BoardWrites::recorded(), {});
    board.received(PlatformBoard(id, u"Launch"_s, 0, layout, 1), QDateTime::currentDateTimeUtc());
    BoardSurfaceModel model(board);

    QWidget window;
    auto *column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    auto *surface = new CanvasSurface(model, {}, {}, &window);
    column->addWidget(surface);

    QObject::connect(&board, &BoardModel::viewChanged, &window, [&board] {
        const CanvasView view = board.view();
        sayLine({ { u"event"_s, u"view"_s }, { u"x"_s, view.offset.x }, { u"y"_s, view.offset.y },
            { u"zoom"_s, view.zoom } });
    });
    QObject::connect(&board, &BoardModel::selectionChanged, &window, [&board] {
        sayLine({ { u"event"_s, u"selection"_s }, { u"count"_s, int(board.selection().size()) } });
    });
    QObject::connect(surface, &CanvasSurface::showHelpChanged, &window, [surface] {
        sayLine({ { u"event"_s, u"help"_s }, { u"shown"_s, surface->showHelp() } });
    });
    window.move(0, 0);
    window.resize(800, 600);
    window.show();
    window.activateWindow();
    surface->setFocus();
    QTimer::singleShot(400, &window, [surface, &board] {
        const QPoint origin = surface->viewport()->mapToGlobal(QPoint(0, 0));
        QJsonArray cards;
        for (const BoardCard &card : board.surfaceCards())
            cards.append(QJsonArray { card.frame.x, card.frame.y, card.frame.w, card.frame.h });
        sayLine({ { u"event"_s, u"ready"_s },
            { u"canvas"_s,
                QJsonArray { origin.x(), origin.y(), surface->viewport()->width(), surface->viewport()->height() } },
            { u"cards"_s, cards } });
    });
    return app.exec();
}
