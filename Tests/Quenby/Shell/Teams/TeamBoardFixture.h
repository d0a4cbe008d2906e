#pragma once

#include "Shell/Teams/TeamBoardView.h"

#include "Board/BoardEdge.h"
#include "Board/LinePermission.h"
#include "Board/TeamNode.h"
#include "Platform/PlatformProfileSummary.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Teams/Lines/TeamLinesItem.h"

#include "Quenby/Shell/Teams/TeamsModelFixture.h"

#include <QApplication>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

namespace quenby::test {

using namespace Qt::Literals::StringLiterals;

// Records the wheel events that reach the widget holding the canvas, as a page's scroll area
// would take them.
class TeamBoardHost final : public QWidget
{
public:
    int wheels = 0;

protected:
    void wheelEvent(QWheelEvent *event) override
    {
        ++wheels;
        event->accept();
    }
};

// A team editor model over the fake teams platform, and its canvas in a window of its own
// (offscreen), its zoom steps settling on the fixture's virtual time. "alpha" has three
// members, Writer leading, and one two-way line; "beta" two members and no lines; "empty" none.
class TeamBoardFixture : public TeamsModelFixture
{
public:
    static inline const QSize size { 900, 560 };

    TeamBoardFixture()
    {
        PlatformModel::Context context(platform);
        context.setProfiles(
            { { u"writer"_s, u"Writer"_s, std::nullopt, 1 }, { u"editor"_s, u"Editor & Checker"_s, std::nullopt, 1 } });
        seed({ alpha(), team(u"beta"_s, u"Beta"_s), PlatformTeam(u"empty"_s, u"Empty"_s, std::nullopt, {}, {}) });
    }

    ~TeamBoardFixture() override
    {
        delete host;
        TeamBoardView::resetRenderSettings();
    }

    [[nodiscard]] static BoardEdge edge(const QString &from, const QString &to, QSet<LinePermission> may)
    {
        return BoardEdge { .from = from, .to = to, .may = std::move(may) };
    }

    [[nodiscard]] static QSet<LinePermission> both()
    {
        return { LinePermission::sendMessage, LinePermission::delegateTask };
    }

    [[nodiscard]] static PlatformTeam alpha()
    {
        const QList<TeamNode> nodes { { u"writer"_s, u"writer"_s, u"Writer"_s, true, 0, 0 },
            { u"editor"_s, u"editor"_s, u"Editor"_s, false, 400, 0 },
            { u"critic"_s, u"writer"_s, u"Critic"_s, false, 0, 200 } };
        return PlatformTeam(u"alpha"_s, u"Alpha"_s, std::nullopt, nodes,
            { edge(u"writer"_s, u"editor"_s, both()), edge(u"editor"_s, u"writer"_s, both()) });
    }

    // Opens the team and shows its canvas.
    TeamBoardView &open(std::optional<QString> selected = u"alpha"_s, QSize at = size)
    {
        make(std::move(selected));
        host = new TeamBoardHost;
        host->setAttribute(Qt::WA_DontShowOnScreen);
        auto *column = new QVBoxLayout(host);
        column->setContentsMargins(0, 0, 0, 0);
        board = new TeamBoardView(*model,
            { .openProfile = [this](const QString &id) { opened.append(id); },
                .timer = [this] { return time.timer(); } },
            host);
        column->addWidget(board);
        host->resize(at);
        host->show();
        QApplication::setActiveWindow(host);
        QApplication::processEvents();
        return *board;
    }

    [[nodiscard]] QPointF global(QPointF local) const { return board->viewport()->mapToGlobal(local); }

    // A member's card in view points.
    [[nodiscard]] QRectF frame(const QString &key) const
    {
        const CanvasRect r = board->frames().value(key);
        return { r.x, r.y, r.w, r.h };
    }

    void mouse(QEvent::Type type, QPointF at, Qt::MouseButtons held)
    {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, global(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(board->viewport(), &event);
    }

    // Presses at `from`, moves through `steps` points to `to`, releases there.
    void drag(QPointF from, QPointF to, int steps = 4)
    {
        mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
        for (int step = 1; step <= steps; ++step)
            mouse(QEvent::MouseMove, from + (to - from) * (double(step) / steps), Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, to, Qt::NoButton);
    }

    void click(QPointF at) { drag(at, at, 0); }

    [[nodiscard]] const PlatformTeam &shown() const { return model->draft()->team; }

    TeamBoardHost *host = nullptr;
    TeamBoardView *board = nullptr;
    QStringList opened;
};

} // namespace quenby::test
