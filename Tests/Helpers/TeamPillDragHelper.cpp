// A board with one team run on a real display, for the pill's drag test: two agent cards of
// the run and one card outside it on a canvas at half zoom, with the lines layer, the halos and
// the run's labels wired as the board page wires them, in an 800 by 600 window at the screen's
// top-left corner. It writes one JSON line when it is ready (the pill's screen rectangle) and
// one for every change of the layout (each card's frame) and of the selection.
#include "Board/BoardLayout.h"
#include "Board/PlatformBoard.h"
#include "Board/TeamRun.h"
#include "Design/WorkspaceFont.h"
#include "Shell/Board/BoardModel.h"
#include "Shell/Board/BoardSurfaceModel.h"
#include "Shell/Board/Canvas/CanvasSurface.h"
#include "Shell/Teams/BoardRunOutlines.h"
#include "Shell/Teams/Lines/BoardLinesModel.h"
#include "Shell/Teams/Lines/LinesLayer.h"
#include "Shell/Teams/TeamAuras.h"
#include "Shell/Teams/TeamPill.h"
#include "Shell/Teams/TeamRunLabels.h"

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

namespace {

const QString kPillBoard = u"brd-0000000ca11d"_s;
const QString kPillRun = u"trn-0000000ca11d"_s;

BoardCard pillHelperCard(uint n, CanvasRect frame)
{
    return BoardCard { .id = QUuid(n, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xdd),
        .kind = u"agent"_s,
        .agent = QStringLiteral("agt-%1").arg(n, 12, 16, QLatin1Char('0')),
        .frame = frame,
        .extra = {} };
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    WorkspaceFont::registerUnbundled();

    BoardLayout layout;
    layout.cards = { pillHelperCard(1, { 200, 300, 240, 160 }), pillHelperCard(2, { 480, 300, 240, 160 }),
        pillHelperCard(3, { 200, 640, 240, 160 }) };
    BoardModel board(kPillBoard, nullptr, BoardStorage(), BoardWrites::recorded(), {});
    board.received(PlatformBoard(kPillBoard, u"Crew"_s, 0, layout, 1), QDateTime::currentDateTimeUtc());
    board.setView({ { 0, 0 }, 0.5 });
    BoardSurfaceModel model(board);

    QWidget window;
    auto *column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    auto *surface = new CanvasSurface(model, {}, {}, &window);
    column->addWidget(surface);

    BoardLinesModel lines(kPillBoard, nullptr);
    PlatformBoard withRun(kPillBoard, u"Crew"_s);
    withRun.runs = { TeamRun { kPillRun, std::nullopt, kPillBoard, u"Crew"_s,
        { layout.cards[0].agent, layout.cards[1].agent }, std::nullopt, layout.cards[0].agent, std::nullopt } };
    withRun.edgesVersion = 1;
    lines.received(withRun);
    TeamAuras auras;
    auto *layer = new LinesLayer(*surface, lines, nullptr, { .motion = [] { return false; } });
    new BoardRunOutlines(*surface, lines, auras);
    auto *labels = new TeamRunLabels(*surface, *layer, lines, board, nullptr, auras);

    QObject::connect(&board, &BoardModel::layoutChanged, &window, [&board] {
        QJsonObject frames;
        for (const BoardCard &card : board.layout().cards)
            frames.insert(card.agent, QJsonArray { card.frame.x, card.frame.y });
        sayLine({ { u"event"_s, u"layout"_s }, { u"frames"_s, frames } });
    });
    QObject::connect(&board, &BoardModel::selectionChanged, &window, [&board] {
        sayLine({ { u"event"_s, u"selection"_s }, { u"count"_s, int(board.selection().size()) } });
    });
    window.move(0, 0);
    window.resize(800, 600);
    window.show();
    window.activateWindow();
    QTimer::singleShot(400, &window, [labels] {
        const TeamPill *pill = labels->pill(kPillRun);
        if (!pill) {
            sayLine({ { u"event"_s, u"failed"_s } });
            return;
        }
        sayLine({ { u"event"_s, u"ready"_s }, { u"pill"_s, screenRect(*pill) } });
    });
    return app.exec();
}
