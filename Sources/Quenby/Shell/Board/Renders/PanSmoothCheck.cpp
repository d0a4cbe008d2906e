/*
 * Opens a seeded board in a window, drags it with made-up mouse events and times each step, then
 * writes the figures and the pass or fail checks to a report. The run takes an idle baseline with
 * the button held, a diagonal pan, then a long sideways pan, all against one target widget and one
 * clock. The target is held through a guarded pointer, so the loops stop if the view goes away
 * midway. Counters are reset just before the first pan and read before its release, which keeps
 * the settling afterwards out of the per-step figures.
 */
#include "PanSmoothCheck.h"

#include "Board/BoardEmptyPoint.h"
#include "Renders/EventPump.h"
#include "Renders/SelfCheckReport.h"
#include "Shell/Board/BoardModel.h"
#include "Shell/Board/Canvas/CanvasSurface.h"
#include "Shell/Board/Canvas/PanProbe.h"
#include "Shell/Board/Renders/BoardCheckScene.h"
#include "Shell/Teams/Lines/BoardLinesModel.h"
#include "Testing/CanvasProbe.h"
#include "Testing/Views.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLayout>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <numeric>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace quenby {

namespace {

// The one clock every step is timed on: monotonic, nanoseconds.
double panCheckNow()
{
    // Started by the first call, so a reading means nothing alone; only differences between two
    // readings are used.
    static QElapsedTimer started = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    // Nanoseconds to fractional milliseconds: 8,250,000 becomes 8.25.
    return double(started.nsecsElapsed()) / 1e6;
}

// Worked out from the start each time, not from the previous point, so rounding does not add up
// and the last step lands on `from + by`. With panBy, step 30 of 120 is 90 right and 60 down.
// `steps` must not be zero.
QPointF panCheckAlong(QPointF from, QPointF by, int step, int steps)
{
    return from + by * (double(step) / double(steps));
}

// Rounding happens here, for the report; the checks compare the unrounded figures.
JSONValue panCheckNumbers(std::initializer_list<double> values)
{
    JSONValue::Array list;
    for (double value : values)
        list.append(JSONValue(PanSmoothCheck::rounded(value)));
    return JSONValue(std::move(list));
}

// The first surface in the order Views::all gives, or null when there is none, which
// panCheckPutBack counts as a failure.
CanvasSurface *panCheckSurface(QWidget &window)
{
    for (QWidget *widget : Views::all(&window)) {
        if (auto *surface = qobject_cast<CanvasSurface *>(widget))
            return surface;
    }
    return nullptr;
}

bool panCheckPutBack(const QPointer<CanvasSurface> &surface)
{
    // A surface that was never found or has been destroyed answers false, so its absence cannot
    // pass the check.
    return surface && surface->liveShift().isIdentity();
}

} // namespace

namespace PanSmoothCheck {

// The list is taken by value: sorting it leaves the caller's steps in the order they ran.
Figures figures(QList<double> times)
{
    if (times.isEmpty())
        return {};
    std::sort(times.begin(), times.end());
    // For 120 times the median is element 60, the upper of the two middle ones, and p90 is element
    // 108. For a single time both are element 0, so the indexes stay in range for any list that is
    // not empty.
    const qsizetype n = times.size();
    return Figures { .median = times.at(n / 2),
        .p90 = times.at(qsizetype(std::floor(double(n) * 0.9))),
        .worst = times.last(),
        .mean = std::accumulate(times.cbegin(), times.cend(), 0.0) / double(n) };
}

double rounded(double value)
{
    return std::round(value * 100) / 100;
}

void pump(std::chrono::nanoseconds duration)
{
    EventPump::pumpFor(duration, 2ms, 1ms);
}

void mouse(QWidget &window, QWidget &target, QEvent::Type type, QPointF at)
{
    // Qt's own convention: a move names no button as its cause but reports the left one held, a
    // press names and holds it, and a release names it with nothing held any more.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held
        = type == QEvent::MouseButtonRelease ? Qt::MouseButtons() : Qt::MouseButtons(Qt::LeftButton);
    const QPointF local = target.mapFrom(&window, at);
    QMouseEvent event(type, local, at, window.mapToGlobal(at), button, held, Qt::NoModifier);
    // Sent, not posted: the handlers finish before this returns, so their time falls inside the
    // step being measured and the event can live on the stack.
    QApplication::sendEvent(&target, &event);
}

double step(QWidget &window, QWidget *target, std::optional<QPointF> drag)
{
    const double t0 = panCheckNow();
    if (drag && target)
        mouse(window, *target, QEvent::MouseMove, *drag);
    // What is due now, without waiting for anything that is not.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // Layouts settle before the paints are flushed, so both are part of the same step's time.
    if (QLayout *layout = window.layout())
        layout->activate();
    // The paints still owed (a layout above may have asked for some) are done now. A forced
    // repaint would draw the canvas twice in a step and bill an idle pass for a whole frame.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    return panCheckNow() - t0;
}

bool run(const QString &report)
{
    CanvasProbe::setEnabled(true);
    SelfCheckReport checks(SelfCheckReport::Kind::pan);
    const QString boardID = BoardCheckScene::boardID.toString();
    // The window builds the lines model afresh, so the pan draws the lines as a new page does.
    BoardLinesModel::forget(boardID);
    BoardCheckScene scene(BoardCheckScene::Options { .running = true, .lines = true });
    QWidget &window = scene.window();
    CanvasProbe::setWindow(&window);
    BoardModel &board = scene.board();
    board.fit();
    pump(1500ms);
    if (QLayout *layout = window.layout())
        layout->activate();

    const std::optional<QRectF> area = CanvasProbe::frame(u"board"_s);
    // No frame for the board, or no empty point within it, leaves this empty, and the run ends
    // below with a single failed check.
    const std::optional<QPointF> start
        = area ? BoardEmptyPoint::find(*area, board.layout().cards, board.view(), BoardEmptyPoint::pan) : std::nullopt;
    QPointer<QWidget> target = start ? window.childAt(start->toPoint()) : nullptr;
    if (!target) {
        scene.close();
        SelfCheckReport alone(SelfCheckReport::Kind::pan);
        alone.check(u"the board is drawn with an empty point to drag"_s, false);
        return alone.write(report);
    }
    const QPointF p = *start;

    int notices = 0;
    // The context of the connections below. It is declared after `notices` and so destroyed first,
    // which cuts the connections before the integer they count into is gone.
    QObject counter;
    for (auto signal :
        { &BoardModel::viewChanged, &BoardModel::layoutChanged, &BoardModel::selectionChanged, &BoardModel::sizeChanged,
            &BoardModel::boardChanged, &BoardModel::statusesChanged, &BoardModel::backgroundTapsChanged })
        QObject::connect(&board, signal, &counter, [&notices] { ++notices; });

    const CanvasPoint o0 = board.view().offset;
    mouse(window, *target, QEvent::MouseButtonPress, p);
    pump(30ms);
    QList<double> idle;
    // Idle passes run with the button down but nothing moved: the cost of a step without its drag.
    for (int i = 0; i < idleSteps && target; ++i) {
        idle.append(step(window, target, std::nullopt));
        pump(stepBudget);
    }

    // Cleared after the idle passes, so the counts cover the pan alone.
    PanProbe::reset();
    PanProbe::setOn(true);
    notices = 0;
    QList<double> pan;
    // Counting from 1 makes the first move a real one and the last land on the full distance.
    for (int j = 1; j <= panSteps && target; ++j) {
        const double t0 = panCheckNow();
        pan.append(step(window, target, panCheckAlong(p, panBy, j, panSteps)));
        // Only the rest of the budget is waited out: a step of 3.2 ms leaves 4.8 ms, and one over
        // 8 ms is followed by the next at once. The idle and long loops wait the whole budget
        // after each step instead.
        const double left = t0 + double(stepBudget.count()) - panCheckNow();
        if (left > 0)
            pump(std::chrono::nanoseconds(qint64(left * 1e6)));
    }
    const QHash<QString, qint64> passes = PanProbe::counts();
    const int panNotices = notices;
    PanProbe::setOn(false);
    if (target)
        mouse(window, *target, QEvent::MouseButtonRelease, p + panBy);
    pump(400ms);
    const CanvasPoint o1 = board.view().offset;

    const Figures steps = figures(pan);
    checks.note(
        u"step ms (median, p90, worst, mean)"_s, panCheckNumbers({ steps.median, steps.p90, steps.worst, steps.mean }));
    checks.note(u"idle pass ms (median)"_s, JSONValue(rounded(figures(idle).median)));
    // A mean of 4 ms gives 250. The floor of 0.001 keeps an empty list, whose mean is 0, from
    // dividing by zero.
    checks.note(u"frames a second the main thread can keep (1000 / mean step)"_s,
        JSONValue(qint64(1000 / std::max(steps.mean, 0.001))));
    checks.note(u"board model change notices a step"_s, JSONValue(double(panNotices) / panSteps));
    // Every counter, those the pan never caused at 0: a layer that stays still shows as such.
    JSONValue::Object perStep;
    for (const QStringView name : PanProbe::names)
        perStep.insert(name.toString(), JSONValue(0.0));
    for (auto it = passes.cbegin(); it != passes.cend(); ++it)
        perStep.insert(it.key(), JSONValue(double(it.value()) / panSteps));
    checks.note(u"passes a step"_s, JSONValue(std::move(perStep)));
    const double dx = o1.x - o0.x;
    const double dy = o1.y - o0.y;
    checks.note(u"moved"_s, QString::number(qint64(dx)) + u","_s + QString::number(qint64(dy)));
    checks.check(u"the pan lands where it was dragged"_s,
        std::abs(dx - panBy.x()) < landing && std::abs(dy - panBy.y()) < landing);

    const QPointer<CanvasSurface> surface = panCheckSurface(window);
    checks.check(u"the cards' layer is put back when the pan ends"_s, panCheckPutBack(surface));

    // Measured afresh from where the first pan ended, so any small error there is not charged to
    // the long one.
    const CanvasPoint o2 = board.view().offset;
    if (target)
        mouse(window, *target, QEvent::MouseButtonPress, p);
    pump(30ms);
    QList<double> longPan;
    // The drag goes 900 points left and may leave the window; the moves still arrive because they
    // are handed to the target directly, not found by position.
    for (int j = 1; j <= longSteps && target; ++j) {
        longPan.append(step(window, target, panCheckAlong(p, longBy, j, longSteps)));
        pump(stepBudget);
    }
    if (target)
        mouse(window, *target, QEvent::MouseButtonRelease, p + longBy);
    pump(400ms);
    const CanvasPoint o3 = board.view().offset;
    checks.check(u"a long pan lands where it was dragged"_s,
        std::abs((o3.x - o2.x) - longBy.x()) < landing && std::abs(o3.y - o2.y) < landing);
    checks.check(u"the cards' layer is put back after a long pan"_s, panCheckPutBack(surface));
    const Figures longFigures = figures(longPan);
    checks.note(u"long pan step ms (median, worst)"_s, panCheckNumbers({ longFigures.median, longFigures.worst }));
    checks.note(u"long pan steps over 8 ms"_s,
        JSONValue(qint64(std::count_if(longPan.cbegin(), longPan.cend(), [](double ms) { return ms > 8; }))));

    // Without the empty test a pan with no steps would pass, since its median is 0.
    checks.check(u"a pan step's median stays under 8 ms"_s, !pan.isEmpty() && steps.median < medianLimit);

    scene.close();
    return checks.write(report);
}

} // namespace PanSmoothCheck
} // namespace quenby
