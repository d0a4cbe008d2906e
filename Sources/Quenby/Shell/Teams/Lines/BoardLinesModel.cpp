/*
 * Keeps a registry of one model per board id and saves line edits to the platform in the
 * background. An edit enters through commit, which shows it at once; push then awaits send and
 * hands the outcome to saved or failed, and last to ended. A generation number, raised by each
 * write of the lines, tells a returning save whether its lines are still the ones shown. Setters
 * replace the field before they emit, so a slot reads the new value.
 */
#include "BoardLinesModel.h"

#include "Board/BoardEndpoints.h"
#include "Board/LineAdd.h"
#include "Board/LinePair.h"
#include "Cloud/CloudWords.h"
#include "Shell/Models/PlatformModel.h"
#include "Board/LinesGeometry.h"

#include <QCoreApplication>

#include <exception>
#include <map>
#include <memory>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

using LinesModels = std::map<QString, std::unique_ptr<BoardLinesModel>>;

LinesModels &linesModels()
{
    static LinesModels models;
    return models;
}

// QObjects go with the application object, not after it with the static map.
void endLinesModels()
{
    linesModels().clear();
}

void endLinesModelsWithTheApplication()
{
    static bool registered = false;
    // Without an application object the flag stays false, so a later keep tries again.
    if (registered || !QCoreApplication::instance())
        return;
    registered = true;
    qAddPostRoutine(&endLinesModels);
}

template<typename T> bool replacedLinesField(T &field, T value)
{
    // An equal value stops here, so the setters stay silent and a slot that writes the same value
    // back cannot loop.
    if (field == value)
        return false;
    field = std::move(value);
    return true;
}

} // namespace

// ---- The registry -------------------------------------------------------------------------------

BoardLinesModel &BoardLinesModel::model(const QString &board, PlatformModel &platform)
{
    if (BoardLinesModel *found = existing(board))
        return *found;
    return keep(std::make_unique<BoardLinesModel>(board, &platform));
}

BoardLinesModel *BoardLinesModel::existing(const QString &board)
{
    const auto found = linesModels().find(board);
    return found == linesModels().end() ? nullptr : found->second.get();
}

// Takes ownership of a model that must not be null, as its board id picks the slot. The returned
// reference holds until that board is kept again or forgotten, or the map is cleared.
BoardLinesModel &BoardLinesModel::keep(std::unique_ptr<BoardLinesModel> model)
{
    endLinesModelsWithTheApplication();
    std::unique_ptr<BoardLinesModel> &slot = linesModels()[model->board()];
    // A view may still hold the model it replaces: it learns through its QPointer.
    if (slot)
        slot.release()->deleteLater();
    slot = std::move(model);
    return *slot;
}

void BoardLinesModel::forget(const QString &board)
{
    const auto found = linesModels().find(board);
    if (found == linesModels().end())
        return;
    // The entry leaves the map before the deferred delete, so existing answers null at once while
    // the model lives on until the event loop deletes it.
    std::unique_ptr<BoardLinesModel> taken = std::move(found->second);
    linesModels().erase(found);
    taken.release()->deleteLater();
}

void BoardLinesModel::resetForTests()
{
    // Destroys the models on the spot, where forget leaves that to the event loop.
    endLinesModels();
}

BoardLinesModel::BoardLinesModel(QString board, PlatformModel *platform, Save save, QObject *parent)
    : QObject(parent)
    , m_board(std::move(board))
    , m_platform(platform)
    , m_save(std::move(save))
{ }

BoardLinesModel::~BoardLinesModel() = default;

// ---- Published state ---------------------------------------------------------------------------

void BoardLinesModel::setEdges(QList<BoardEdge> edges)
{
    // Does not raise the generation: callers do that first through wroteLines, even when the lines
    // turn out equal and no signal follows.
    if (replacedLinesField(m_edges, std::move(edges)))
        Q_EMIT edgesChanged();
}

void BoardLinesModel::setRuns(QList<TeamRun> runs)
{
    if (replacedLinesField(m_runs, std::move(runs)))
        Q_EMIT runsChanged();
}

void BoardLinesModel::setSelected(std::optional<LineKey> selected)
{
    if (replacedLinesField(m_selected, std::move(selected)))
        Q_EMIT selectedChanged();
}

void BoardLinesModel::setHovering(std::optional<LineKey> hovering)
{
    if (replacedLinesField(m_hovering, std::move(hovering)))
        Q_EMIT hoveringChanged();
}

void BoardLinesModel::setReversed(bool reversed)
{
    if (replacedLinesField(m_reversed, reversed))
        Q_EMIT reversedChanged();
}

void BoardLinesModel::setConnecting(bool connecting)
{
    if (replacedLinesField(m_connecting, connecting))
        Q_EMIT connectingChanged();
}

void BoardLinesModel::setDrag(std::optional<Drag> drag)
{
    if (replacedLinesField(m_drag, std::move(drag)))
        Q_EMIT dragChanged();
}

void BoardLinesModel::setFailure(std::optional<QString> failure)
{
    if (replacedLinesField(m_failure, std::move(failure)))
        Q_EMIT failureChanged();
}

void BoardLinesModel::setPartly(std::optional<QString> partly)
{
    if (replacedLinesField(m_partly, std::move(partly)))
        Q_EMIT partlyChanged();
}

void BoardLinesModel::setNotice(std::optional<QString> notice)
{
    if (replacedLinesField(m_notice, std::move(notice)))
        Q_EMIT noticeChanged();
}

void BoardLinesModel::setSavingTeam(bool saving)
{
    if (replacedLinesField(m_savingTeam, saving))
        Q_EMIT savingTeamChanged();
}

void BoardLinesModel::setChosenRun(std::optional<QString> run)
{
    if (replacedLinesField(m_chosenRun, std::move(run)))
        Q_EMIT chosenRunChanged();
}

void BoardLinesModel::setWaiting(QHash<QString, qint64> waiting)
{
    if (replacedLinesField(m_waiting, std::move(waiting)))
        Q_EMIT waitingChanged();
}

void BoardLinesModel::setAdding(std::optional<PlatformTeam> team)
{
    if (replacedLinesField(m_adding, std::move(team)))
        Q_EMIT addingChanged();
}

// ---- Operations ---------------------------------------------------------------------------------

void BoardLinesModel::received(const std::optional<PlatformBoard> &board)
{
    // While a save is in flight its answer decides the lines.
    if (!board || m_saving)
        return;
    adoptLines(*board);
    if (!m_selected)
        return;
    for (const LinePair &pair : BoardLines::pairs(m_edges)) {
        if (pair.id() == *m_selected)
            return;
    }
    setSelected(std::nullopt);
}

void BoardLinesModel::commit(QList<BoardEdge> next)
{
    Pending pending;
    // Lines and version are recorded before the new lines are set, because failed puts both back
    // together.
    pending.base = m_edges;
    pending.next = next;
    pending.version = m_version;
    wroteLines();
    setEdges(std::move(next));
    // The edit stays shown but unsaved here, and with no save marked, received goes on taking
    // records.
    if (!m_platform || m_platform->seeded())
        return;
    pending.serial = ++m_serial;
    pending.generation = m_generation;
    // Set before push, because the coroutine starts at once and may fail before its first wait,
    // for example when no client can be made; ended must then find this save to clear it.
    m_saving = pending;
    // The coroutine runs on after the task object is dropped, and holds a QPointer because the
    // model may be deleted while it waits.
    QCoro::Task<void> task = push(QPointer<BoardLinesModel>(this), std::move(pending));
    Q_UNUSED(task);
}

void BoardLinesModel::teamAdded(const PlatformBoard &board, std::optional<QString> notice)
{
    adoptLines(board);
    // adoptLines may just have set the notice about cut lines. With no notice given, that sentence
    // stays if edgesCut is true, and any old notice is cleared if it is false; a given notice
    // replaces either.
    if (notice || !board.edgesCut)
        setNotice(std::move(notice));
}

void BoardLinesModel::adoptLines(const PlatformBoard &board)
{
    // This makes a save still in flight stale: one committed at generation 5 finds 6 here, so its
    // answer or failure leaves these lines alone.
    wroteLines();
    setEdges(board.edges);
    m_version = board.edgesVersion;
    setRuns(board.runs);
    // Only the first lines of an oversized list were kept; the person hears why the rest are
    // missing in the platform's own words for a board past its limit.
    if (board.edgesCut)
        setNotice(CloudWords::sentence(u"board_edges_invalid"_s));
}

void BoardLinesModel::add(const QString &from, const QString &to, const QSet<QString> &on)
{
    const LineAdd outcome = BoardLines::add(from, to, m_edges, on);
    switch (outcome.kind) {
    case LineAdd::Kind::added:
    case LineAdd::Kind::bothWays:
        commit(outcome.lines);
        setSelected(std::nullopt);
        return;
    case LineAdd::Kind::existing:
        // An outcome without a key clears the selection and resets the direction to forward.
        setSelected(outcome.key);
        setReversed(outcome.key && outcome.key->a != from);
        return;
    case LineAdd::Kind::refused:
        return;
    }
}

std::optional<BoardEdge> BoardLinesModel::selectedEdge() const
{
    if (!m_selected)
        return std::nullopt;
    const QList<LinePair> pairs = BoardLines::pairs(m_edges);
    for (const LinePair &pair : pairs) {
        if (pair.id() != *m_selected)
            continue;
        // The flag can outlast the back line, so it counts only when the pair has one. For a pair
        // from p to q with a back line, the flag picks q to p; without one it still picks p to q.
        const bool back = m_reversed && pair.back.has_value();
        const QString &from = back ? pair.to : pair.from;
        const QString &to = back ? pair.from : pair.to;
        for (const BoardEdge &edge : m_edges) {
            if (edge.from == from && edge.to == to)
                return edge;
        }
        return std::nullopt;
    }
    return std::nullopt;
}

// ---- Saving ---------------------------------------------------------------------------------------

QCoro::Task<PlatformBoard> BoardLinesModel::send(Pending pending) const
{
    // The parameter is this call's own copy, so its lists can be moved on while push keeps its own
    // for the ending.
    if (m_save)
        return m_save(m_board, std::move(pending.base), std::move(pending.next), pending.version);
    // Throws for no client before anything is sent; the caller reports it like any failure.
    CloudHTTPClient client = m_platform->client();
    return BoardEndpoints::saveLineEdit(
        std::move(client), m_board, std::move(pending.base), std::move(pending.next), pending.version);
}

// Runs up to its first wait inside commit, so the model and the platform commit checked are still
// there when send uses them. After the wait the model may be gone, and the outcome is then
// dropped.
QCoro::Task<void> BoardLinesModel::push(QPointer<BoardLinesModel> self, Pending pending)
{
    std::optional<PlatformBoard> answer;
    QString sentence;
    try {
        QCoro::Task<PlatformBoard> saving = self->send(pending);
        answer = co_await std::move(saving);
    } catch (const std::exception &error) {
        sentence = PlatformModel::sentence(error);
    } catch (...) {
        sentence = PlatformModel::sentence(std::current_exception());
    }
    if (!self)
        co_return;
    if (answer)
        self->saved(pending, *answer);
    else
        self->failed(pending, sentence);
    // Comes last, so saving() stays true and received ignores records while slots called from
    // saved or failed run.
    self->ended(pending);
}

void BoardLinesModel::saved(const Pending &pending, const PlatformBoard &answer)
{
    // A newer write shows lines this answer knows nothing of.
    if (pending.generation != m_generation)
        return;
    adoptLines(answer);
}

void BoardLinesModel::failed(const Pending &pending, const QString &sentence)
{
    setFailure(sentence);
    // Putting the lines of the commit back over a newer write would undo other writers'
    // lines, and the next edit would send them at a version that no longer holds them.
    if (pending.generation != m_generation)
        return;
    // Putting the old lines back is itself a write, so the generation moves on here too.
    wroteLines();
    setEdges(pending.base);
    m_version = pending.version;
}

void BoardLinesModel::ended(const Pending &pending)
{
    // Compared by serial, not generation: teamAdded raises the generation during a save, yet that
    // save must still clear the mark. If commits 1 and 2 overlap, the end of 1 finds serial 2 and
    // leaves it in place.
    if (m_saving && m_saving->serial == pending.serial)
        m_saving.reset();
}

const QList<BoardLines::Piece> &BoardLinesModel::hitSegments() const
{
    // The flag is false only after the overload that also stores a view, so m_hitView has a value
    // below. The mapped pieces are then cached until either setter runs again.
    if (!m_hitMapped) {
        // Counting first lets the list reserve once: lines of 3 and 4 pieces reserve 7.
        qsizetype count = 0;
        for (const QList<BoardLines::Piece> &line : m_boardHitSegments)
            count += line.size();
        QList<BoardLines::Piece> board;
        board.reserve(count);
        for (const QList<BoardLines::Piece> &line : m_boardHitSegments)
            board.append(line);
        m_hitSegments = LinesGeometry::shown(std::move(board), *m_hitView);
        m_hitMapped = true;
    }
    return m_hitSegments;
}

void BoardLinesModel::setHitSegments(QList<BoardLines::Piece> segments)
{
    m_hitSegments = std::move(segments);
    m_boardHitSegments.clear();
    m_hitView.reset();
    m_hitMapped = true;
}

void BoardLinesModel::setHitSegments(QHash<LineKey, QList<BoardLines::Piece>> board, CanvasView view)
{
    m_boardHitSegments = std::move(board);
    m_hitView = view;
    // The old mapped pieces stay in m_hitSegments; this flag is what keeps hitSegments from
    // returning them.
    m_hitMapped = false;
}

} // namespace quenby
