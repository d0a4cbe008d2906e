/*
 * Builds one signed-in sample window with a 180-line conversation added to its seeded store, then
 * drives it through a fixed series of phases and records how long each frame took and how the
 * chat's geometry moved. SmoothRun owns the window and supplies the timed frames; the phase
 * functions change something, collect widths, heights or ink after those frames, and write notes
 * and checks into one shared SelfCheckReport. The panel phases depend on order, since each starts
 * from the state the one before it left, while the scrolling phases first move the chat to their
 * own starting point. The chat's scroll area can go away while the loop runs, so check() holds it
 * in a QPointer and tests it between phases.
 */
#include "Shell/Chat/Renders/ChatSmoothCheck.h"

#include "Files/PlatformGitHubStatus.h"
#include "Platform/AgentPageTab.h"
#include "Renders/EventPump.h"
#include "Renders/SelfCheckReport.h"
#include "Shell/Agent/PlatformAgentPage.h"
#include "Shell/Agents/AgentsPanelFullAsked.h"
#include "Shell/Agents/Renders/AgentsRenderSeed.h"
#include "Shell/Agents/Renders/AgentsSamples.h"
#include "Shell/AppSection.h"
#include "Shell/AppShell.h"
#include "Shell/Chat/ChatScrollGeometry.h"
#include "Shell/Chat/Renders/ChatCheckLines.h"
#include "Shell/Models/ConversationStore.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Models/ThisMacModel.h"
#include "Shell/Renders/SampleShell.h"
#include "Shell/Renders/ShellSamples.h"
#include "Testing/CanvasProbe.h"
#include "Testing/Views.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPointer>
#include <QScrollArea>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numeric>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace quenby::ChatSmoothCheck {

namespace {

constexpr int smoothWidth = 1440;
constexpr int smoothHeight = 900;
// The budgets are in milliseconds and are compared with single frames. They sit above frameBudget
// because these phases may include one heavy layout.
constexpr double smoothPanelBudget = 150;
constexpr double smoothFullBudget = 60;
constexpr double smoothPagingBudget = 120;

// Cuts the fraction off and does not round, so a frame of 34.6 ms reads as 34 in a note and yet
// counts as over the 34 ms budget.
QString smoothWhole(double value)
{
    return QString::number(qint64(value));
}

QString smoothList(const QList<int> &values)
{
    QStringList parts;
    for (int value : values)
        parts.append(QString::number(value));
    return u'[' + parts.join(u", "_s) + u']';
}

QString smoothReplyBody()
{
    return u". The plans table wraps its last column under 640 points, and the totals row keeps the wide layout, so "
           u"the two no longer line up.\n\n"
           "- The header cells keep a fixed width of 180 points, which is what pushes the last column down.\n"
           "- The totals row reads its widths from the first data row, not from the header, so it follows the wrong "
           "one.\n"
           "- On a phone the yearly price is cut off, because the cell has no minimum width at all.\n\n"
           "```swift\nlet columns = plans.columns(fitting: width)\ntotals.layout(like: columns, minimum: 96)\n```\n\n"
           "I changed the totals row to follow the header, gave every price cell a minimum width, and ran the snapshot tests at 320, 640 and 1024 points: all three pass now."_s;
}

// The window under test with the models behind it. The shell holds raw pointers to the platform
// and this-Mac models, so this object must outlive everything that uses its window. The methods
// are const because they change the shell and the event loop, not the members.
class SmoothRun
{
public:
    SmoothRun()
    {
        // The probes and the render seeds are process-wide, so they are set before the shell is
        // built and its views can read them from the start.
        CanvasProbe::setEnabled(true);
        AgentsRenderSeed::Values &seed = AgentsRenderSeed::current();
        seed.now = AgentsSamples::now();
        seed.files = true;

        const PlatformAgent &page = AgentsSamples::pageAgent();
        m_agent = page.id;
        QList<PlatformAgent> agents = AgentsSamples::detailFleet();
        // Swaps the page's agent in for the fleet's entry with the same id, so the list and the
        // page describe one agent. With no matching id the fleet stays as it was.
        for (PlatformAgent &agent : agents) {
            if (agent.id == page.id)
                agent = page;
        }
        m_platform = AgentsSamples::platform(agents, AgentsSamples::macs(), {},
            PlatformGitHubStatus(true, u"sample-login"_s, std::nullopt), AgentsSamples::connected());
        m_store = ConversationStore::seeded(
            ConversationStore::platformSource(page.id, *m_platform), ShellSamples::conversation());
        // Each step adds a prompt and its answer under neighbouring numbers: step 1 takes 1000 and
        // 1001, step 90 takes 1178 and 1179. Prompts are thus even and answers odd, and the
        // numbers rise in the order of injection.
        for (int i = 1; i <= 90; ++i) {
            const QString step = QString::number(i);
            m_store->inject(ChatCheckLines::event(1000 + 2 * (i - 1), u"user"_s,
                u"Step "_s + step
                    + u": check the plans table at a narrow width and tell me what breaks, then fix the totals row."_s));
            m_store->inject(ChatCheckLines::event(
                1001 + 2 * (i - 1), u"message"_s, u"Here is what I found on step "_s + step + smoothReplyBody()));
        }
        m_thisMac = AgentsSamples::thisMac(AgentsSamples::macs());

        SampleShell::Inputs inputs;
        // The frames measured are the ones a person sees, animations and all.
        inputs.still = false;
        inputs.platform = m_platform.get();
        inputs.thisMac = m_thisMac.get();
        inputs.section = AppSection::agent(page.id);
        inputs.plan = QByteArrayLiteral(R"({"plan":"pro","credits":{"left":0.82}})");
        m_shell = std::make_unique<SampleShell>(std::move(inputs));
        QWidget &window = m_shell->view();
        window.setGeometry(0, 0, smoothWidth, smoothHeight);
        // Made transparent before show(), so the window does not flash up on the screen.
        window.setWindowOpacity(0);
        window.show();
        window.activateWindow();
        QApplication::setActiveWindow(&window);
        // Ties probe lookups to this window; smoothLatest() later uses a probe's frame as a point
        // in it.
        CanvasProbe::setWindow(&window);
    }

    // The window is hidden and the shell finished while the models still exist; only after this
    // body do the members go.
    ~SmoothRun()
    {
        m_shell->view().hide();
        m_shell->finish();
    }

    [[nodiscard]] QWidget &window() const { return m_shell->view(); }
    [[nodiscard]] ConversationStore &store() const { return *m_store; }

    // Looked up again on each call, because the page may replace its scroll area when the tab
    // changes. The result can be null.
    [[nodiscard]] QScrollArea *chat() const { return ChatScrollGeometry::chat(&window()); }
    [[nodiscard]] int chatWidth() const
    {
        const QScrollArea *area = chat();
        // A chat that is missing reads as width 0, so widthSteps() shows its disappearance as a
        // change of width.
        return area ? int(std::lround(double(area->width()))) : 0;
    }

    void tab(AgentPageTab tab) const { m_shell->shell().setAgentTab(m_agent, tab); }

    // The panel full size or beside the chat, asked of the page on show as a render asks it.
    void panelFull(bool full) const { AgentsPanelFullAsked::channel().ask(full); }

    // One frame: a slice of the loop, then the paints the window owes, timed together.
    [[nodiscard]] double frame(double slice = 1.0 / 120) const
    {
        QElapsedTimer timer;
        timer.start();
        EventPump::runLoopFor(EventPump::seconds(slice));
        // Delivers the pending repaint requests at once, so the cost of painting falls inside this
        // frame's time and not in the next one's.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        return double(timer.nsecsElapsed()) / 1e6;
    }

    // Frames for `seconds`, with `after` told of each.
    QList<double> frames(double seconds, const std::function<void()> &after = {}) const
    {
        QList<double> times;
        QElapsedTimer timer;
        timer.start();
        // The time is tested before each frame, so the last one may run past the end. What `after`
        // does is left out of the frame times but uses up the period: a slow callback gives fewer
        // frames, not longer ones.
        while (double(timer.nsecsElapsed()) / 1e9 < seconds) {
            times.append(frame());
            if (after)
                after();
        }
        return times;
    }

    void settle(double seconds) const { EventPump::runLoopFor(EventPump::seconds(seconds)); }

private:
    // Members are destroyed from the last to the first, so the shell goes before the store and the
    // models it points to. Keep m_shell at the end.
    QString m_agent;
    std::unique_ptr<PlatformModel> m_platform;
    std::unique_ptr<ThisMacModel> m_thisMac;
    std::shared_ptr<ConversationStore> m_store;
    std::unique_ptr<SampleShell> m_shell;
};

// The empty case is handled first, since max_element would return the end iterator, which must not
// be dereferenced.
double smoothLongest(const QList<double> &frames)
{
    return frames.isEmpty() ? 0 : *std::max_element(frames.cbegin(), frames.cend());
}

// The comparison is strict: a frame of exactly 34 ms is within budget.
qsizetype smoothOver(const QList<double> &frames)
{
    return std::count_if(frames.cbegin(), frames.cend(), [](double t) { return t > frameBudget; });
}

// One panel phase: the chat's width steps and frames, noted under `label`.
struct SmoothPhase
{
    // Starts with the width before the change, so it holds at least one entry; a size of 1 means
    // that the width stayed the same.
    QList<int> steps;
    QList<double> frames;
};

SmoothPhase smoothPhase(
    const SmoothRun &run, SelfCheckReport &report, const QString &label, const std::function<void()> &change)
{
    // Read before change(), so that a width which changes during the call itself still shows up as
    // a step. Work done inside change() is not part of the timed frames; work it leaves to the
    // event loop is.
    const int before = run.chatWidth();
    change();
    QList<int> samples;
    SmoothPhase phase;
    // The width is sampled once after each frame, so an animated layout leaves one step for each
    // frame that moved it.
    phase.frames = run.frames(1.2, [&] { samples.append(run.chatWidth()); });
    phase.steps = widthSteps(before, samples);
    report.note(label + u": the chat's widths"_s, smoothList(phase.steps));
    report.note(label + u": frames"_s, summary(phase.frames));
    return phase;
}

// Two entries mean the old width and one new one. Samples 1000, 700, 700 after a width of 1000
// reduce to [1000, 700] and pass; 900, 800, 700 give four entries and fail, and so does a chat
// that did not change at all.
bool smoothOnce(const SmoothPhase &phase)
{
    return phase.steps.size() == 2;
}

// Both conditions must hold. Frames of 12, 140 and 20 ms pass; 40, 50 and 12 fail because two are
// over 34 ms, and a single frame of 160 ms fails on its length.
bool smoothOneSlow(const SmoothPhase &phase)
{
    return smoothOver(phase.frames) <= 1 && smoothLongest(phase.frames) <= smoothPanelBudget;
}

// Widens the window in 24 steps of 15 points, from 1440 to 1800, and counts how many new widths
// the chat took. It only writes a note, so no figure here can fail the run.
void smoothResize(const SmoothRun &run, SelfCheckReport &report, const QString &label)
{
    QList<int> widths { run.chatWidth() };
    const QRect start = run.window().geometry();
    double longest = 0;
    double total = 0;
    for (int i = 1; i <= 24; ++i) {
        QElapsedTimer timer;
        // The timer starts before setGeometry(), so layout done during the call is counted along
        // with the loop slice and the paints.
        timer.start();
        run.window().setGeometry(start.x(), start.y(), start.width() + 15 * i, start.height());
        EventPump::runLoopFor(EventPump::seconds(1.0 / 240));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        const double took = double(timer.nsecsElapsed()) / 1e6;
        longest = std::max(longest, took);
        total += took;
        if (run.chatWidth() != widths.last())
            widths.append(run.chatWidth());
    }
    // The first geometry is put back and given time to settle, so the next phase starts from the
    // usual window size.
    run.window().setGeometry(start);
    run.settle(0.4);
    report.note(u"window resize, "_s + label,
        u"24 steps, longest "_s + smoothWhole(longest) + u" ms, in all "_s + smoothWhole(total)
            + u" ms, the chat laid out at "_s + QString::number(widths.size() - 1) + u" new widths"_s);
}

// Scrolls up from the end in steps of 90 points and watches for the document to grow, which is
// taken as earlier items coming in. For each growth it notes the size, how far the view slipped
// and the longest frame.
void smoothPaging(const SmoothRun &run, QScrollArea &area, SelfCheckReport &report)
{
    using namespace ChatScrollGeometry;
    scrollTo(area, documentHeight(area) - clipHeight(area));
    run.settle(0.5);
    const double startHeight = documentHeight(area);
    QStringList samples;
    QList<int> growths;
    QList<int> drifts;
    QList<int> bringing;
    QList<double> quiet;
    double worst = 0;
    // Stops within 10 points of the top or after ten arrivals; the 2000 steps are a limit for a
    // chat that reaches neither.
    for (int step = 0; step < 2000 && offset(area) > 10 && bringing.size() < 10; ++step) {
        const double height = documentHeight(area);
        // The place is measured from the end because items added above leave that distance alone.
        // Say the height is 5000 and the visible bottom 3000, so 2000 from the end: after
        // scrolling up 90 it should be 2090. If 1200 points come in above and the view is held,
        // the bottom moves to 4110 of 6200, still 2090, and the drift is 0. Left unheld it would
        // be at 2910, and the drift 1200.
        const double fromEnd = height - visibleBottom(area);
        scrollTo(area, std::max(0.0, offset(area) - 90));
        double longest = 0;
        // Six frames give the scroll time to bring items in and lay them out before the height is
        // read again. Only the longest of them counts for the step.
        for (int i = 0; i < 6; ++i)
            longest = std::max(longest, run.frame());
        worst = std::max(worst, longest);
        const double grown = documentHeight(area) - height;
        // Growth of a point or less is treated as rounding, not as new items.
        const bool brought = grown > 1;
        if (brought) {
            growths.append(int(grown));
            const double nowFromEnd = documentHeight(area) - visibleBottom(area);
            drifts.append(int(std::abs(nowFromEnd - (fromEnd + 90))));
            bringing.append(int(longest));
        } else {
            quiet.append(longest);
        }
        // Every fourth step is sampled, and each step that brought items in, so the note stays
        // short without losing a jump.
        if (step % 4 == 3 || brought)
            samples.append(smoothWhole(offset(area)) + u'/' + smoothWhole(documentHeight(area)));
    }
    report.note(u"earlier items: offset/height as it scrolled up"_s, samples.mid(0, 60).join(u' '));
    // Sorted for the median below; with an even number of values the upper of the two middle ones
    // is taken.
    std::sort(quiet.begin(), quiet.end());
    report.note(u"earlier items: the longest frame of each step that brought some in, ms"_s,
        smoothList(bringing) + u"; of a step that brought none: median "_s
            + smoothWhole(quiet.isEmpty() ? 0 : quiet.at(quiet.size() / 2)));
    report.note(u"earlier items"_s,
        u"the conversation was "_s + smoothWhole(startHeight) + u" tall; scrolling up it grew by "_s
            + smoothList(growths) + u", the view moved off its place by "_s + smoothList(drifts)
            + u" points, longest frame "_s + smoothWhole(worst) + u" ms"_s);
    // A conversation of 40 items or fewer gets the notes alone. Above that, no growth at all fails
    // the first two checks, because an empty drift list is not accepted as a view that held still.
    if (run.store().model().current().size() > 40) {
        report.check(u"earlier items come in when the person nears the first one drawn"_s, !growths.isEmpty());
        report.check(u"the view stays on what it showed when earlier items come in"_s,
            !drifts.isEmpty() && std::all_of(drifts.cbegin(), drifts.cend(), [](int d) { return d < 4; }));
        // `worst` covers the quiet steps too, and is the longest single frame, not the sum of a
        // step's six.
        report.check(u"bringing earlier items in never holds a step over 120 ms"_s, worst <= smoothPagingBudget);
    }
}

// Jumps to the top, clicks the Latest button where its probe says it is, and then looks at the
// chat's pixels after each frame to see whether it went blank on the way down.
void smoothLatest(const SmoothRun &run, QScrollArea &area, SelfCheckReport &report)
{
    using namespace ChatScrollGeometry;
    scrollTo(area, 0);
    run.settle(0.8);
    report.note(u"at the top: from the end"_s, smoothWhole(distance(area)));
    const std::optional<QRectF> pill = CanvasProbe::frame(u"chat-latest"_s);
    QWindow *handle = run.window().windowHandle();
    // Without the button's frame or a native window there is nowhere to click, so the phase ends
    // with one failed check.
    if (!pill || !handle) {
        report.check(u"Latest shows at the top of a long conversation"_s, false);
        return;
    }
    const QPoint at = pill->center().toPoint();
    // Sent to the window and not to a widget, so Qt finds the target under the point itself, as
    // for a real click.
    QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, at);
    QList<double> inks;
    // The frames run the event loop, which may delete the scroll area; the callback then stops
    // sampling.
    const QPointer<QScrollArea> watched(&area);
    const QList<double> frames = run.frames(0.7, [&] {
        if (watched)
            inks.append(ink(watched->viewport()->grab().toImage()));
    });
    report.note(u"Latest: frames"_s, summary(frames));
    QStringList shown;
    for (double value : inks.mid(0, 24))
        shown.append(QString::asprintf("%.3f", value));
    report.note(u"Latest: ink in the chat, frame by frame"_s, shown.join(u' '));
    report.note(u"Latest: from the end after"_s, smoothWhole(distance(area)));
    // The last picture is the measure for the others: if it has 0.12 ink, a frame under 0.04
    // counts as blank. The first sample is left out.
    const double last = inks.isEmpty() ? 0 : inks.last();
    const qsizetype blank
        = inks.isEmpty() ? 0 : std::count_if(inks.cbegin() + 1, inks.cend(), [last](double v) { return v < last / 3; });
    report.note(u"Latest: blank frames"_s, QString::number(blank));
    report.check(u"Latest goes to the end"_s, distance(area) < 3);
    // The floor of 0.005 is needed because a chat that ends up empty has a last value of 0, and no
    // frame can be below a third of that; the blank count alone would pass it.
    report.check(u"Latest never shows a blank chat on the way"_s, !inks.isEmpty() && last > 0.005 && blank == 0);
}

// Scrolls from the top to the end in steps of 90 points and records each change of the document's
// height. A change here would move the content and the scroller's range under the reader's hand.
void smoothToEnd(const SmoothRun &run, QScrollArea &area, SelfCheckReport &report)
{
    using namespace ChatScrollGeometry;
    scrollTo(area, 0);
    run.settle(0.8);
    QList<int> heights { int(documentHeight(area)) };
    double longest = 0;
    int steps = 0;
    // The limit of 4000 steps ends the loop if the end keeps moving away.
    while (distance(area) > 2 && steps < 4000) {
        QElapsedTimer timer;
        timer.start();
        // Aims no further than the end given by the last recorded height. That height is a whole
        // number, so the target may fall a fraction of a point short, which the 2 points allowed
        // by the loop absorb.
        scrollTo(area, std::min(double(heights.last()) - clipHeight(area), offset(area) + 90));
        (void)run.frame();
        // Times the whole step, the scroll call as well as the frame after it, so layout done
        // inside scrollTo() counts against the 34 ms.
        longest = std::max(longest, double(timer.nsecsElapsed()) / 1e6);
        if (int(documentHeight(area)) != heights.last())
            heights.append(int(documentHeight(area)));
        ++steps;
    }
    report.note(u"scroll to the end"_s,
        QString::number(steps) + u" steps, longest "_s + smoothWhole(longest)
            + u" ms, the conversation's height changed "_s + QString::number(heights.size() - 1) + u" times ("_s
            + QString::number(heights.first()) + u" to "_s + QString::number(heights.last()) + u')');
    report.check(u"scrolling never changes the conversation's height under the scroller"_s, heights.size() == 1);
    report.check(u"scrolling never holds a step over 34 ms"_s, longest <= frameBudget);
}

} // namespace

// Frames of 10 and 40.9 ms give "longest 40 ms, 1 of 2 frames over 34 ms, in all 50 ms": the
// figures are cut to whole numbers only when written.
QString summary(const QList<double> &frames)
{
    const double sum = std::accumulate(frames.cbegin(), frames.cend(), 0.0);
    return u"longest "_s + smoothWhole(smoothLongest(frames)) + u" ms, "_s + QString::number(smoothOver(frames))
        + u" of "_s + QString::number(frames.size()) + u" frames over 34 ms, in all "_s + smoothWhole(sum) + u" ms"_s;
}

// Drops only repeats that follow each other, so a width that comes back is listed again: 900
// before and 900, 620, 620, 900 after give [900, 620, 900].
QList<int> widthSteps(int before, const QList<int> &samples)
{
    QList<int> steps { before };
    for (int width : samples) {
        if (width != steps.last())
            steps.append(width);
    }
    return steps;
}

double ink(const QImage &picture)
{
    if (picture.width() <= 20 || picture.height() <= 20)
        return 0;
    // One opaque format for whatever the grab returned, so alpha plays no part in the comparison.
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    // Assumes that this point near the left edge shows bare background; if content reached it, the
    // share would be measured against that content's colour.
    const QColor ground = image.pixelColor(4, image.height() / 2);
    qint64 counted = 0;
    qint64 inked = 0;
    // The outer parts are skipped, so what sits along the edges does not count as text. A picture
    // of 800 by 600 is read at 50 rows and 134 columns, 6700 samples.
    for (int y = image.height() / 4; y < image.height() * 3 / 4; y += 6) {
        for (int x = image.width() / 6; x < image.width() * 5 / 6; x += 4) {
            const QColor pixel = image.pixelColor(x, y);
            ++counted;
            const double off = std::abs(pixel.redF() - ground.redF()) + std::abs(pixel.greenF() - ground.greenF())
                + std::abs(pixel.blueF() - ground.blueF());
            if (off > 0.12)
                ++inked;
        }
    }
    return counted == 0 ? 0 : double(inked) / double(counted);
}

SelfCheckReport check()
{
    SelfCheckReport report(SelfCheckReport::Kind::chat);
    SmoothRun run;

    // Measured straight after the window is shown, before anything else runs the loop, so the
    // page's first layout and paints are in these frames. They are noted, not judged.
    const QList<double> opening = run.frames(2.5);
    QList<double> slow;
    std::copy_if(opening.cbegin(), opening.cend(), std::back_inserter(slow), [](double t) { return t > frameBudget; });
    report.note(u"opening the page"_s,
        u"longest frame "_s + smoothWhole(smoothLongest(opening)) + u" ms, "_s + QString::number(slow.size())
            + u" frames over 34 ms, their sum "_s + smoothWhole(std::accumulate(slow.cbegin(), slow.cend(), 0.0))
            + u" ms"_s);

    // Every later phase needs the scroll area, so the run ends here with a failed check if there
    // is none.
    QPointer<QScrollArea> area = run.chat();
    if (!area) {
        report.check(u"the chat's scroll view is found"_s, false);
        return report;
    }
    report.note(u"conversation"_s,
        QString::number(run.store().model().current().size()) + u" items, "_s
            + smoothWhole(ChatScrollGeometry::documentHeight(*area)) + u" points tall, in a chat "_s
            + QString::number(run.chatWidth()) + u" wide"_s);

    // The four panel phases form a chain: chat alone, panel beside it, panel full size, beside
    // again, chat alone. Moving one changes the starting width of the next.
    const SmoothPhase open = smoothPhase(run, report, u"open the panel"_s, [&] { run.tab(AgentPageTab::files); });
    report.check(u"opening a side panel lays the chat out once, not once a frame"_s, smoothOnce(open));
    report.check(u"opening a side panel holds one frame at most, under 150 ms"_s, smoothOneSlow(open));
    const SmoothPhase full = smoothPhase(run, report, u"full size"_s, [&] { run.panelFull(true); });
    // A single entry means the chat kept its width while the panel grew, so it did not have to
    // wrap its text again.
    report.check(u"making the panel full size never lays the chat out again"_s, full.steps.size() == 1);
    report.check(
        u"making the panel full size never holds a frame over 60 ms"_s, smoothLongest(full.frames) <= smoothFullBudget);
    const SmoothPhase back = smoothPhase(run, report, u"back beside the chat"_s, [&] { run.panelFull(false); });
    report.check(u"coming back beside the chat never lays the chat out again"_s, back.steps.size() == 1);
    const SmoothPhase close = smoothPhase(run, report, u"close the panel"_s, [&] { run.tab(AgentPageTab::chat); });
    report.check(u"closing the side panel lays the chat out once, not once a frame"_s, smoothOnce(close));
    report.check(u"closing the side panel holds one frame at most, under 150 ms"_s, smoothOneSlow(close));

    smoothResize(run, report, u"the chat alone"_s);
    run.tab(AgentPageTab::files);
    // Lets the panel finish opening, so its layout is not counted in the resize figures.
    run.settle(1);
    smoothResize(run, report, u"beside a panel"_s);
    run.tab(AgentPageTab::chat);
    run.settle(1);

    // Fetched again because the tab changes above may have replaced the scroll area.
    area = run.chat();
    if (!area)
        return report;
    // Each of the three phases sets its own scroll position first: the end for paging, the top for
    // the other two. The pointer is tested between them because each one runs the event loop.
    smoothPaging(run, *area, report);
    if (area)
        smoothLatest(run, *area, report);
    if (area)
        smoothToEnd(run, *area, report);
    return report;
}

bool run(const QString &report)
{
    return check().write(report);
}

} // namespace quenby::ChatSmoothCheck
