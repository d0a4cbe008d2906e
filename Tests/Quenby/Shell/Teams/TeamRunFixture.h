#pragma once

#include "Shell/Teams/TeamRunDialogs.h"

#include "Board/PlatformTeam.h"
#include "Board/TeamRun.h"
#include "Shell/Agent/AgentsSheetHost.h"
#include "Shell/Board/Canvas/CanvasSurface.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/KitScrim.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Teams/Lines/BoardLinesModel.h"
#include "Shell/Teams/Lines/LinesLayer.h"
#include "Shell/Teams/TeamStarts.h"

#include "../Board/CanvasSurfaceFixture.h"
#include "Quenby/Shell/PlatformAreaFixture.h"
#include "Support/RenderSheet.h"
#include "Support/RunTask.h"

#include <QApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include <memory>

#include <gtest/gtest.h>

namespace quenby::test {

// A board with the five agents of a saved team "Crew" running on it, over the fake platform:
// the team has gained a tester and lost the scribe since the run started. The board's canvas
// carries the lines layer and the team run questions over its viewport, wired as the board
// page wires them.
class TeamRunFixture : public PlatformAreaFixture
{
public:
    static inline const QString lead = QStringLiteral("agt-000000000001");
    static inline const QString writer = QStringLiteral("agt-000000000002");
    static inline const QString reviewer = QStringLiteral("agt-000000000003");
    static inline const QString scribe = QStringLiteral("agt-000000000004");
    static inline const QString runID = QStringLiteral("trn-00000000c0de");

    explicit TeamRunFixture(QSize size = { 1100, 720 })
        : canvasSize(size)
    {
        TeamStarts::resetForTests();
        WorkspaceFont::registerUnbundled();
        fakeBoard = boardsArea.addBoard(QStringLiteral("Main"));
        const std::pair<QString, QString> crew[]
            = { { lead, QStringLiteral("Lead") }, { writer, QStringLiteral("Writer") },
                  { reviewer, QStringLiteral("Reviewer") }, { scribe, QStringLiteral("Scribe") } };
        for (const auto &[id, name] : crew) {
            QJsonObject agent = agents.addAgent(id, QStringLiteral("running"), name);
            agent.insert(QStringLiteral("board"), fakeBoard);
            agent.insert(QStringLiteral("profile"), QJsonObject { { QStringLiteral("id"), QStringLiteral("coder") } });
            agents.putAgent(agent);
        }
        boardsArea.routeAgents();
        teams.putTeam(jsonObject(R"({"schema":1,"id":"crew","name":"Crew","nodes":[
            {"key":"lead","profile":"planner","name":"Lead","x":0,"y":0,"lead":true},
            {"key":"writer","profile":"coder","name":"Writer","x":440,"y":0},
            {"key":"reviewer","profile":"critic","name":"Reviewer","x":0,"y":240},
            {"key":"tester","profile":"critic","name":"Tester","x":440,"y":240},
            {"key":"boss","profile":"planner","name":"Boss","x":880,"y":240,"lead":false}],
            "edges":[{"from":"lead","to":"writer","may":["send_message"]}]})"));
        EXPECT_TRUE(boardsArea.putRun(QJsonObject {
            { QStringLiteral("id"), runID },
            { QStringLiteral("team"), QStringLiteral("crew") },
            { QStringLiteral("board"), fakeBoard },
            { QStringLiteral("name"), QStringLiteral("Crew on Main") },
            { QStringLiteral("agents"), QJsonArray { lead, writer, reviewer, scribe } },
            { QStringLiteral("lead"), lead },
            // The platform would work this out from the team; the fake takes it as given.
            { QStringLiteral("pending"),
                QJsonObject {
                    { QStringLiteral("add"), QJsonArray { QStringLiteral("tester"), QStringLiteral("boss") } },
                    { QStringLiteral("remove"), QJsonArray { scribe } } } },
        }));
        shown();
        runTask(model->refresh());
        fake.clearRequests();

        QList<BoardCard> cards;
        for (uint n = 1; n <= 4; ++n)
            cards.append(canvasCard(n, { 60.0 + (n - 1) * 300, 120, 240, 150 }));
        canvas = std::make_unique<CanvasSurfaceFixture>(cards, canvasSize);
        lines = std::make_unique<BoardLinesModel>(CanvasSurfaceFixture::boardId, model.get());
        layer = new LinesLayer(*canvas->surface, *lines, &canvas->platform);
        dialogs = std::make_unique<TeamRunDialogs>(*layer, *canvas->surface,
            TeamRunDialogs::Props { .platform = model.get(), .lines = lines.get(), .board = canvas->board.get() });
    }

    ~TeamRunFixture() override
    {
        dialogs.reset();
        canvas.reset();
        TeamStarts::resetForTests();
    }

    // The run as the board reads it: the tester (and a member the team no longer has) wait to
    // be added, the scribe to be removed.
    [[nodiscard]] static TeamRun run()
    {
        TeamRun made { runID, QStringLiteral("crew"), CanvasSurfaceFixture::boardId, QStringLiteral("Crew on Main"),
            { lead, writer, reviewer, scribe }, std::nullopt, lead, std::nullopt };
        made.pending.add = { QStringLiteral("tester"), QStringLiteral("gone") };
        made.pending.remove = { scribe };
        return made;
    }

    void ask(TeamRunDialogs::Ask which, std::optional<TeamRun> run = TeamRunFixture::run())
    {
        LinesLayer::RunAsks asks = layer->asks();
        switch (which) {
        case TeamRunDialogs::Ask::ending:
            asks.ending = run;
            break;
        case TeamRunDialogs::Ask::removing:
            asks.removing = run;
            break;
        case TeamRunDialogs::Ask::addingMembers:
            asks.addingMembers = run;
            break;
        case TeamRunDialogs::Ask::removingMembers:
            asks.removingMembers = run;
            break;
        }
        layer->setAsks(asks);
        QApplication::processEvents();
    }

    [[nodiscard]] bool asked() const { return !(layer->asks() == LinesLayer::RunAsks {}); }

    // A click in the scrim's top-left corner, away from any dialog.
    void clickScrim(TeamRunDialogs::Ask which)
    {
        QTest::mouseClick(dialogs->host(which)->scrim(), Qt::LeftButton, {}, QPoint(5, 5));
        QApplication::processEvents();
    }

    [[nodiscard]] QList<RecordedRequest> runRequests() const
    {
        return requestsTo(QStringLiteral("/v1/platform/team-runs/"));
    }

    // The canvas's window with whatever shows over it, in `appearance`.
    [[nodiscard]] QImage render(Appearance appearance)
    {
        const ScopedAppearance pinned(appearance);
        const KitMotion::Pin still(false);
        for (QWidget *widget : canvas->window.findChildren<QWidget *>())
            widget->update();
        QApplication::processEvents();
        QImage image(canvas->window.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(WorkspaceTheme::background());
        canvas->window.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    }

    // One look at the piece the ask shows: where its card lies in the window (its shadow
    // band left out) and the window's corner, under the scrim.
    struct Look
    {
        QString name;
        QImage image;
        QRect card;
        QRgb corner = 0;
    };

    // The window wide and narrow, light and dark, with `which` showing; each written as
    // <stem>-<wide|narrow>-<light|dark>.png when LARKWELL_RENDER_DIR names a folder.
    [[nodiscard]] QList<Look> renderAll(const QString &stem, TeamRunDialogs::Ask which)
    {
        QList<Look> looks;
        const std::pair<const char *, QSize> sizes[] = { { "wide", { 1100, 720 } }, { "narrow", { 470, 620 } } };
        for (const auto &[width, size] : sizes) {
            canvas->window.resize(size);
            QApplication::processEvents();
            for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
                Look look;
                look.name = stem + u'-' + QString::fromLatin1(width) + u'-'
                    + (appearance == Appearance::light ? QStringLiteral("light") : QStringLiteral("dark"));
                look.image = render(appearance);
                if (QWidget *piece = dialogs->shown(which)) {
                    const QRect frame(piece->mapTo(&canvas->window, QPoint(0, 0)), piece->size());
                    look.card = frame.marginsRemoved(KitOutsetItem::margins(*piece));
                }
                look.corner = look.image.pixel(4, 4);
                RenderSheet::save(look.image, look.name);
                looks.append(look);
            }
        }
        canvas->window.resize(canvasSize);
        QApplication::processEvents();
        return looks;
    }

    QSize canvasSize;
    QString fakeBoard;
    std::unique_ptr<CanvasSurfaceFixture> canvas;
    std::unique_ptr<BoardLinesModel> lines;
    LinesLayer *layer = nullptr;
    std::unique_ptr<TeamRunDialogs> dialogs;
};

// Every look shows the card whole inside the window, over a scrim that dims the board.
inline void expectShownWhole(const QList<TeamRunFixture::Look> &looks, const QImage &bare)
{
    ASSERT_EQ(looks.size(), 4);
    for (const TeamRunFixture::Look &look : looks) {
        SCOPED_TRACE(look.name.toStdString());
        ASSERT_FALSE(look.card.isEmpty());
        EXPECT_TRUE(look.image.rect().contains(look.card))
            << look.card.x() << "," << look.card.y() << " " << look.card.width() << "x" << look.card.height();
        if (look.name.endsWith(QStringLiteral("light"))) {
            EXPECT_LT(qGray(look.corner), qGray(bare.pixel(4, 4)));
        }
    }
}

} // namespace quenby::test
