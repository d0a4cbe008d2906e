/*
 * Drives the window from the board to an agent's page, back, forward and back again for each of
 * three tabs, and compares the board after the first return of each round with the view and
 * selection noted before the rounds. Events are pumped between the steps so that each one takes
 * effect before it is judged. The results collect in one SelfCheckReport, which write() saves and
 * prints; a board without an agent card ends early with a report of its own.
 */
#include "BoardBackCheck.h"

#include "Board/BoardCard.h"
#include "Board/CanvasView.h"
#include "Platform/AgentPageTab.h"
#include "Renders/EventPump.h"
#include "Renders/SelfCheckReport.h"
#include "Shell/AppSection.h"
#include "Shell/AppShell.h"
#include "Shell/Board/BoardModel.h"
#include "Shell/Board/Renders/BoardCheckScene.h"

#include <QTextStream>

#include <optional>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace quenby {

namespace {

struct BoardBackTab
{
    QStringView label;
    AgentPageTab::Case tab;
};

// In this order: the shell tab first, as the page opens on the terminal most often.
constexpr BoardBackTab boardBackTabs[] = {
    { u"terminal", AgentPageTab::shell },
    { u"web", AgentPageTab::web },
    { u"chat", AgentPageTab::chat },
};

// Seventeen significant digits tell any two doubles apart, so a note about unequal views never
// prints them as equal.
QString boardBackNumber(double value)
{
    return QString::number(value, 'g', 17);
}

QString boardBackViewText(const CanvasView &view)
{
    return u"CanvasView(offset: CanvasPoint(x: "_s + boardBackNumber(view.offset.x) + u", y: "_s
        + boardBackNumber(view.offset.y) + u"), zoom: "_s + boardBackNumber(view.zoom) + u")"_s;
}

// Compared exactly, with no tolerance: the view is expected back untouched, so a drift in the last
// digit counts as a failure.
bool boardBackSameView(const CanvasView &a, const CanvasView &b)
{
    return a.offset.x == b.offset.x && a.offset.y == b.offset.y && a.zoom == b.zoom;
}

bool boardBackShowsAgent(const AppShell &shell, const QString &agent)
{
    return shell.section() == AppSection::agent(agent);
}

} // namespace

namespace BoardBackCheck {

void pump(std::chrono::milliseconds duration)
{
    EventPump::pumpFor(duration, 10ms, 5ms);
}

QStringList summary(const SelfCheckReport &report)
{
    QStringList lines;
    // The map keeps its names sorted, so the lines read in name order, not in the order run.
    for (auto it = report.checks().cbegin(); it != report.checks().cend(); ++it)
        lines.append((it.value() ? u"PASS "_s : u"FAIL "_s) + it.key());
    for (auto it = report.notes().cbegin(); it != report.notes().cend(); ++it) {
        // A note that holds text prints bare; any other JSON value prints as its JSON.
        const std::optional<QString> text = it.value().string();
        lines.append(u"  "_s + it.key() + u": "_s + text.value_or(QString::fromUtf8(it.value().toJSON())));
    }
    return lines;
}

bool write(const QString &path, const SelfCheckReport &report)
{
    const bool passed = report.write(path);
    QTextStream out(stdout);
    for (const QString &line : summary(report))
        out << line << '\n';
    out.flush();
    return passed;
}

bool run(const QString &report, const Inputs &inputs)
{
    SelfCheckReport checks(SelfCheckReport::Kind::boardBack);
    BoardCheckScene scene(BoardCheckScene::Options { .running = false, .lines = false });
    if (inputs.arrange)
        inputs.arrange(scene);
    pump(1s);

    BoardModel &board = scene.board();
    AppShell &shell = scene.shell();
    std::optional<BoardCard> card;
    // The first agent card in layout order serves all three rounds.
    for (const BoardCard &candidate : board.layout().cards) {
        if (candidate.kind == BoardCard::agentKind) {
            card = candidate;
            break;
        }
    }
    if (!card) {
        scene.close();
        // A separate report, so that this one failure is all it says.
        SelfCheckReport alone(SelfCheckReport::Kind::boardBack);
        alone.check(u"the board has an agent"_s, false);
        return write(report, alone);
    }

    // Noted before any page is opened: from here on this value stands for the board when the
    // section and the history are compared.
    const AppSection boardPage = shell.section();
    bool noTools = true;
    for (const BoardCard &candidate : board.layout().cards)
        noTools = noTools && !candidate.isAgentTool();
    checks.check(u"no terminal or web card is on the board"_s, noTools);

    board.setView(CanvasView { .offset = { -120, 64 }, .zoom = 0.8 });
    board.setSelection({ card->id });
    pump(300ms);
    // Read back after pumping instead of reusing the values just set, so whatever the board
    // settled on is what has to come back.
    const CanvasView left = board.view();
    const QSet<QUuid> leftSelection = board.selection();
    const QString boardID = BoardCheckScene::boardID.toString();

    for (const BoardBackTab &row : boardBackTabs) {
        const QString label = row.label.toString();
        const AgentPageTab tab(row.tab);
        shell.openAgent(card->agent, tab);
        pump(400ms);
        const auto remembered = shell.agentTab().constFind(card->agent);
        checks.check(label + u" opens the agent's page on its tab"_s,
            boardBackShowsAgent(shell, card->agent) && remembered != shell.agentTab().constEnd() && *remembered == tab);
        const std::optional<AppSection> behind = shell.history().previous();
        checks.check(label + u": the page knows the board is behind it"_s, behind && *behind == boardPage);

        shell.goBack();
        pump(400ms);
        checks.check(label + u": back shows the board"_s, shell.section() == boardPage);
        // Asks the cache by id and compares addresses, which catches a model that was built anew
        // with equal values.
        BoardModel &cached = BoardModel::model(boardID, shell.platform());
        checks.check(label + u": the board is as it was left"_s,
            &cached == &board && boardBackSameView(cached.view(), left) && cached.selection() == leftSelection);
        if (!boardBackSameView(board.view(), left))
            checks.note(label + u" view"_s, boardBackViewText(board.view()) + u" != "_s + boardBackViewText(left));

        shell.goForward();
        pump(300ms);
        checks.check(label + u": forward returns to the page"_s, boardBackShowsAgent(shell, card->agent));
        // Ends the round on the board, so the next tab's page again has the board directly behind
        // it.
        shell.goBack();
        pump(300ms);
    }

    scene.close();
    return write(report, checks);
}

} // namespace BoardBackCheck
} // namespace quenby
