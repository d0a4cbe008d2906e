/*
 * Builds a canvas over a real board model so that tests can drive it with chosen cards, size and
 * time. The constructor hands the cards to the board as a received platform board, puts the
 * surface model on top of it and shows the surface in a window. Board and surface draw their clock
 * and timers from the same virtual time, so a test that advances it moves both.
 */
#pragma once

#include "Board/BoardLayout.h"
#include "Board/PlatformBoard.h"
#include "Shell/Board/BoardModel.h"
#include "Shell/Board/BoardSurfaceModel.h"
#include "Shell/Board/Canvas/CanvasSurface.h"
#include "Shell/Models/PlatformModel.h"
#include "Support/MemoryDefaultsStore.h"
#include "Support/VirtualTime.h"

#include <QApplication>
#include <QVBoxLayout>
#include <QWidget>

#include <chrono>
#include <memory>
#include <optional>

namespace quenby::test {

using namespace Qt::Literals::StringLiterals;

inline QUuid canvasCardId(uint n)
{
    // The number fills the id's first field, so equal numbers give equal ids and tests can name a
    // card by its number.
    return QUuid(n, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xca);
}

inline BoardCard canvasCard(uint n, CanvasRect frame, QString kind = u"agent"_s)
{
    // The agent id is the number in hex, padded to twelve digits: 10 gives agt-00000000000a.
    return BoardCard { .id = canvasCardId(n),
        .kind = std::move(kind),
        .agent = QStringLiteral("agt-%1").arg(n, 12, 16, QLatin1Char('0')),
        .frame = frame,
        .extra = {} };
}

// A sample board's real model behind a canvas in a window of its own (offscreen), its waits
// in virtual time and the last page swipe set by the test.
class CanvasSurfaceFixture
{
public:
    static inline const QString boardId = u"brd-00000000ca01"_s;

    explicit CanvasSurfaceFixture(QList<BoardCard> cards, QSize size = { 1000, 700 }, CanvasSurface::Props props = {})
    {
        // The clock pointer shares ownership with an empty pointer, so it refers to the clock
        // inside `time` without ever deleting it.
        board = std::make_unique<BoardModel>(boardId, &platform, BoardStorage(defaults),
            BoardWrites::recorded([](const QString &) {}),
            BoardModel::Services { .clock = std::shared_ptr<Clock>(std::shared_ptr<Clock>(), &time.clock()),
                .timers = [this] { return time.timer(); } });
        BoardLayout layout;
        layout.cards = std::move(cards);
        board->received(PlatformBoard(boardId, u"Canvas"_s, 0, layout, 0), time.clock().now());
        model = std::make_unique<BoardSurfaceModel>(*board);
        window.setAttribute(Qt::WA_DontShowOnScreen);
        auto *column = new QVBoxLayout(&window);
        // Without margins the surface fills the window, so `size` is also the canvas's size.
        column->setContentsMargins(0, 0, 0, 0);
        surface = new CanvasSurface(*model, std::move(props),
            { .timer = [this] { return time.timer(); },
                .clock = std::shared_ptr<Clock>(std::shared_ptr<Clock>(), &time.clock()),
                .swipedAt = [this] { return swipedAt; } },
            &window);
        column->addWidget(surface);
        window.resize(size);
        window.show();
        // Focus takes effect in an active window, so activation comes before setFocus(); the
        // pending events are then run so that layout is settled when the constructor returns.
        QApplication::setActiveWindow(&window);
        surface->setFocus();
        QApplication::processEvents();
    }

    ~CanvasSurfaceFixture()
    {
        // The surface goes before the models it was built on. Left to the window, its parent, it
        // would be deleted only after this body had reset them.
        delete surface;
        model.reset();
        board.reset();
    }

    void setView(CanvasView view)
    {
        // The view is changed through the board, not the surface, so the surface has to pick it up
        // from the model.
        board->setView(view);
        QApplication::processEvents();
    }

    [[nodiscard]] QPointF global(QPointF local) const { return surface->viewport()->mapToGlobal(local); }

    VirtualTime time;
    PlatformModel platform;
    std::shared_ptr<MemoryDefaultsStore> defaults = std::make_shared<MemoryDefaultsStore>();
    std::unique_ptr<BoardModel> board;
    std::unique_ptr<BoardSurfaceModel> model;
    QWidget window;
    CanvasSurface *surface = nullptr;
    // Read through a callback at each query, so a test may set it after construction.
    std::optional<std::chrono::nanoseconds> swipedAt;
};

} // namespace quenby::test
