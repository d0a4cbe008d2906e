/*
 * Forwards a canvas's reads, edits and change signals to a BoardModel that it does not own. The
 * board sits in a QPointer, which turns null when the board is destroyed, so the forwards that
 * need the object test it first: reads then answer empty values and edits are dropped. Nothing is
 * cached here, so a read made after a signal sees what the board holds at that moment.
 */
#include "Shell/Board/BoardSurfaceModel.h"

#include "Shell/Board/BoardModel.h"

namespace quenby {

namespace {
const QList<BoardCard> &noSurfaceCards()
{
    // surfaceCards() answers by reference, so the empty list must outlive the call; a temporary
    // would dangle.
    static const QList<BoardCard> none;
    return none;
}
} // namespace

BoardSurfaceModel::BoardSurfaceModel(BoardModel &board, QObject *parent)
    : CanvasSurfaceModel(parent)
    , m_board(&board)
{
    // Signal goes straight to signal, so listeners of the base class hear the board without a slot
    // in between. Qt drops these links when either object is destroyed, which is why the
    // destructor has nothing to undo.
    connect(&board, &BoardModel::layoutChanged, this, &CanvasSurfaceModel::layoutChanged);
    connect(&board, &BoardModel::viewChanged, this, &CanvasSurfaceModel::viewChanged);
    connect(&board, &BoardModel::sizeChanged, this, &CanvasSurfaceModel::sizeChanged);
    connect(&board, &BoardModel::selectionChanged, this, &CanvasSurfaceModel::selectionChanged);
    connect(&board, &BoardModel::coveredChanged, this, &CanvasSurfaceModel::coveredChanged);
}

BoardSurfaceModel::~BoardSurfaceModel() = default;

const QList<BoardCard> &BoardSurfaceModel::surfaceCards() const
{
    return m_board ? m_board->surfaceCards() : noSurfaceCards();
}

CanvasView BoardSurfaceModel::view() const
{
    return m_board ? m_board->view() : CanvasView {};
}

void BoardSurfaceModel::setView(const CanvasView &view)
{
    if (m_board)
        m_board->setView(view);
}

CanvasSize BoardSurfaceModel::size() const
{
    return m_board ? m_board->size() : CanvasSize {};
}

void BoardSurfaceModel::setSize(CanvasSize size)
{
    if (m_board)
        m_board->setSize(size);
}

QSet<QUuid> BoardSurfaceModel::selection() const
{
    return m_board ? m_board->selection() : QSet<QUuid> {};
}

void BoardSurfaceModel::setSelection(QSet<QUuid> selection)
{
    if (m_board)
        m_board->setSelection(std::move(selection));
}

bool BoardSurfaceModel::covered() const
{
    return m_board && m_board->covered();
}

void BoardSurfaceModel::zoom(double factor, std::optional<CanvasPoint> around)
{
    if (m_board)
        m_board->zoom(factor, around);
}

void BoardSurfaceModel::fit()
{
    if (m_board)
        m_board->fit();
}

void BoardSurfaceModel::fitSelection()
{
    if (m_board)
        m_board->fitSelection();
}

void BoardSurfaceModel::setFitTop(double top)
{
    if (m_board)
        m_board->setFitTop(top);
}

void BoardSurfaceModel::arrange(CanvasArrangement arrangement)
{
    if (m_board)
        m_board->arrange(arrangement);
}

void BoardSurfaceModel::nudge(double dx, double dy)
{
    if (m_board)
        m_board->nudge(dx, dy);
}

void BoardSurfaceModel::step(bool backwards)
{
    if (m_board)
        m_board->step(backwards);
}

void BoardSurfaceModel::selectAll()
{
    if (m_board)
        m_board->selectAll();
}

void BoardSurfaceModel::clearSelection()
{
    if (m_board)
        m_board->clearSelection();
}

bool BoardSurfaceModel::drawnScaled(const BoardCard &card) const
{
    // Depends on the card alone, so it needs no board and still answers after the board has gone.
    return BoardModel::drawnScaled(card);
}

void BoardSurfaceModel::showCard(int index)
{
    if (m_board)
        m_board->showCard(index);
}

bool BoardSurfaceModel::zoomContent(int step)
{
    // False also once the board is gone.
    return m_board && m_board->zoomContent(step);
}

} // namespace quenby
