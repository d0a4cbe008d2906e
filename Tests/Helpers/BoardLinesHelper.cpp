// A board's lines on a real display, for the line drawing test: a board of two agent cards
// over a fake platform on loopback, its canvas, lines layer and line-editing pieces wired as
// the board page wires them, in connecting mode, in a 900 by 500 window at the screen's
// top-left corner. It writes one JSON line per change: "ready" with the screen rectangles of
// both cards, "put" with the lines each new edges save carried, "line" with a screen point on
// the drawn line once it shows, and "popover" with the screen rectangles of its "Messages" and
// "Tasks" checks whenever the popover opens.
#include "Account/AccountUser.h"
#include "Board/BoardLayout.h"
#include "Board/PlatformBoard.h"
#include "Design/WorkspaceFont.h"
#include "Shell/Board/BoardModel.h"
#include "Shell/Board/BoardSurfaceModel.h"
#include "Shell/Board/Canvas/CanvasSurface.h"
#include "Shell/Kit/Renders/KitCheck.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Teams/Lines/BoardLinePopover.h"
#include "Shell/Teams/Lines/BoardLinesModel.h"
#include "Shell/Teams/Lines/LineEditPieces.h"
#include "Board/LinesGeometry.h"
#include "Shell/Teams/Lines/LinesLayer.h"

#include "Fakes/Platform/FakeAgentsArea.h"
#include "Fakes/Platform/FakeBoardsArea.h"
#include "Fakes/Platform/FakePlatform.h"
#include "HelperOutput.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// Feeds one board to two sides and then watches the result: the fake platform holds it as JSON for
// the requests the models send, while the board and lines models get the same board handed over
// through received(). Mouse and key input reaches the real widgets through the event loop. A timer
// polls the layer, the recorded requests and the popover, and local flags in main() remember what
// was already reported, so that each tick prints only what is new.
const QString helperBoard = u"brd-0000000000b1"_s;

// All cards share one row and size and differ in x. With x at 60 and 560 and a width of 260, the
// two cards span 60 to 320 and 560 to 820, which leaves a gap of 240 between them for the line.
QJsonObject helperCard(const QString &id, const QString &agent, double x)
{
    return QJsonObject { { u"id"_s, id }, { u"kind"_s, u"agent"_s }, { u"agent"_s, agent }, { u"x"_s, x },
        { u"y"_s, 120 }, { u"w"_s, 260 }, { u"h"_s, 150 } };
}

// Only the corner is mapped, since mapToGlobal() moves a point without scaling it; the size is
// taken over as it is. Fractions of the size are cut off, so a width of 260.7 becomes 260.
QJsonArray helperScreen(const QWidget &view, const QRectF &local)
{
    const QPoint origin = view.mapToGlobal(local.topLeft().toPoint());
    return QJsonArray { origin.x(), origin.y(), int(local.width()), int(local.height()) };
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    WorkspaceFont::registerUnbundled();

    FakePlatform fake;
    fake.area<FakeAgentsArea>();
    auto &boards = fake.area<FakeBoardsArea>();
    const QJsonObject layout { { u"cards"_s,
        QJsonArray { helperCard(u"00000000-0000-0000-0000-0000000000a1"_s, u"agt-0000000000a1"_s, 60),
            helperCard(u"00000000-0000-0000-0000-0000000000a2"_s, u"agt-0000000000a2"_s, 560) } } };
    boards.putBoard(QJsonObject { { u"id"_s, helperBoard }, { u"name"_s, u"Lines"_s }, { u"layout"_s, layout },
        { u"edges"_s, QJsonArray() }, { u"edgesVersion"_s, 3 } });

    // The origin is asked for through a reference to the fake, so the fake has to be declared
    // before the platform model and thereby outlive it.
    PlatformModel::Services services;
    services.origin = [&fake] { return fake.origin(); };
    services.user = [] {
        return std::optional<AccountUser>(AccountUser { u"person-a"_s, std::nullopt, std::nullopt });
    };
    services.token = []() -> QCoro::Task<QString> { co_return u"test-token"_s; };
    PlatformModel platform(std::move(services));

    BoardModel board(helperBoard, nullptr, BoardStorage(), BoardWrites::recorded(), {});
    // Decoded from the very JSON the fake holds, so the cards on the canvas have the ids, agents
    // and places the platform knows.
    const BoardLayout cards = BoardLayout::decode(QJsonDocument(layout).toJson(QJsonDocument::Compact));
    board.received(PlatformBoard(helperBoard, u"Lines"_s, 0, cards, 1), QDateTime::currentDateTimeUtc());
    BoardSurfaceModel model(board);

    BoardLinesModel lines(helperBoard, &platform);
    PlatformBoard read(helperBoard, u"Lines"_s);
    // The same number as the edgesVersion put into the fake above; change the two together, or the
    // lines model starts from a version the platform does not hold.
    read.edgesVersion = 3;
    lines.received(read);

    // Declared after the models, so it is destroyed before them, and with it the surface, its
    // child, which was built on the board's model.
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    auto *surface = new CanvasSurface(model, {}, {}, &window);
    column->addWidget(surface);
    auto *layer = new LinesLayer(*surface, lines, &platform);
    // The props are copied, changed and set back as a whole, which keeps whatever else the surface
    // had in them. This has to follow the layer's creation, as both callbacks capture its pointer.
    CanvasSurface::Props props = surface->props();
    props.escape = [layer] { return layer->escape(); };
    props.boardTap = [layer](CanvasPoint at) { return layer->tap(at); };
    surface->setProps(std::move(props));
    auto *pieces = new LineEditPieces(*surface, *layer, lines, &platform);
    lines.setConnecting(true);

    window.move(0, 0);
    window.resize(900, 500);
    window.show();
    window.activateWindow();
    surface->setFocus();

    QWidget *view = surface->viewport();
    qsizetype puts = 0;
    bool ready = false;
    bool lineShown = false;
    bool popoverShown = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &window, [&] {
        // Waits for frames of both cards, because this event is sent once and the test would
        // otherwise get rectangles for only some of them.
        if (!ready && view->isVisible() && layer->frames().size() == 2) {
            ready = true;
            QJsonObject rects;
            for (auto it = layer->frames().cbegin(); it != layer->frames().cend(); ++it)
                rects.insert(it.key(), helperScreen(*view, it.value()));
            sayLine({ { u"event"_s, u"ready"_s }, { u"cards"_s, rects } });
        }
        // Every tick counts the edges saves from the start of the recorded requests, and `puts` is
        // how many were reported before. With puts at 1 and two saves recorded, the first has seen
        // = 1 and is skipped; the second has seen = 2, is reported and raises puts to 2.
        qsizetype seen = 0;
        for (const RecordedRequest &request : fake.requests()) {
            if (request.method != "PUT" || !request.path.endsWith(u"/edges"_s))
                continue;
            if (++seen <= puts)
                continue;
            puts = seen;
            sayLine({ { u"event"_s, u"put"_s }, { u"body"_s, QJsonDocument::fromJson(request.body).object() } });
        }
        // A line may be drawn while its save is still under way; the point is given out only after
        // the saving has ended, and only for the first line.
        if (!lineShown && !layer->drawn().isEmpty() && !lines.saving()) {
            lineShown = true;
            const LinesLayer::Drawn &line = layer->drawn().first();
            // The route is not in the viewport's coordinates: its middle first goes through the
            // layer's own mapping, and only then can the viewport turn it into a screen point.
            const QPointF middle = LinesGeometry::map(layer->pictured(), line.route.middle());
            const QPoint at = view->mapToGlobal(middle.toPoint());
            sayLine({ { u"event"_s, u"line"_s }, { u"at"_s, QJsonArray { at.x(), at.y() } } });
        }
        const bool open = pieces->popover().isVisible();
        if (open && !popoverShown) {
            const KitCheck &messages = pieces->popover().messages();
            const KitCheck &tasks = pieces->popover().taskCheck();
            sayLine({ { u"event"_s, u"popover"_s }, { u"messages"_s, screenRect(messages) },
                { u"tasks"_s, screenRect(tasks) } });
        }
        // Follows the popover both ways, unlike `ready` and `lineShown`, which stay set: closing
        // it clears the flag, so the next opening is reported again with fresh rectangles.
        popoverShown = open;
    });
    watch.start(5);
    return app.exec();
}
