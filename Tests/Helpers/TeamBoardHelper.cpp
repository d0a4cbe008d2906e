// The team editor's canvas on a real display, for its input test: a team of three members
// (Writer leads; Writer and Editor joined both ways) in a 900 by 600 window at the screen's
// top-left corner, over a team editor model whose saves are recorded here and answered at
// once. It writes one JSON line when it is ready (the canvas's screen rectangle, each card's
// frame in the canvas and each card menu's screen rectangle), one when a card menu shows (its
// "Rename in this team…" item's screen rectangle), and one for every save: the team sent and
// how long after the team's last change it went.
#include "Board/BoardEdge.h"
#include "Board/LinePermission.h"
#include "Board/PlatformTeam.h"
#include "Board/TeamNode.h"
#include "Design/WorkspaceFont.h"
#include "Shell/Kit/KitMenuWindow.h"
#include "Shell/Kit/MenuRow.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Models/TeamSaveOutcome.h"
#include "Shell/Teams/TeamBoardView.h"
#include "Shell/Teams/TeamMemberCard.h"
#include "Shell/Teams/TeamsModel.h"
#include "Support/JSONValue.h"

#include "HelperOutput.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

PlatformTeam teamHelperTeam()
{
    const QSet<LinePermission> both { LinePermission::sendMessage, LinePermission::delegateTask };
    const QList<TeamNode> nodes { { u"writer"_s, u"writer"_s, u"Writer"_s, true, 0, 0 },
        { u"editor"_s, u"editor"_s, u"Editor"_s, false, 400, 0 },
        { u"critic"_s, u"writer"_s, u"Critic"_s, false, 0, 200 } };
    return PlatformTeam(u"alpha"_s, u"Alpha"_s, std::nullopt, nodes,
        { { .from = u"writer"_s, .to = u"editor"_s, .may = both },
            { .from = u"editor"_s, .to = u"writer"_s, .may = both } });
}

// Saved as the platform model saves: the team it lists and its version follow the save.
QCoro::Task<TeamSaveOutcome> teamHelperSave(PlatformModel &platform, PlatformTeam team, qint64 version, qint64 sinceChange)
{
    sayLine({ { u"event"_s, u"save"_s }, { u"afterChangeMs"_s, double(sinceChange) },
        { u"team"_s, QJsonDocument::fromJson(team.json().toJSON()).object() } });
    PlatformModel::Context context(platform);
    context.teamVersions().insert(team.id, version);
    context.setTeams({ std::move(team) });
    co_return TeamSaveOutcome::savedAt(version);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    WorkspaceFont::registerUnbundled();

    PlatformModel platform;
    {
        PlatformModel::Context context(platform);
        context.setProfiles(
            { { u"writer"_s, u"Writer"_s, std::nullopt, 1 }, { u"editor"_s, u"Editor"_s, std::nullopt, 1 } });
        context.teamVersions().insert(u"alpha"_s, 1);
        context.setTeams({ teamHelperTeam() });
    }
    QElapsedTimer sinceChange;
    sinceChange.start();
    qint64 version = 1;
    TeamsModel::Services services;
    services.save
        = [&](PlatformTeam team) { return teamHelperSave(platform, std::move(team), ++version, sinceChange.elapsed()); };
    TeamsModel model(platform, u"alpha"_s, services);
    QObject::connect(&model, &TeamsModel::draftChanged, &model, [&sinceChange] { sinceChange.restart(); });

    QObject::connect(&model, &TeamsModel::renamingNodeChanged, &model, [&model] {
        sayLine({ { u"event"_s, u"renaming"_s }, { u"key"_s, model.renamingNode().value_or(QString()) } });
    });

    QWidget window;
    auto *column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    auto *board = new TeamBoardView(model, {}, &window);
    column->addWidget(board);
    window.move(0, 0);
    window.resize(900, 600);
    window.show();
    window.activateWindow();

    for (const TeamNode &node : teamHelperTeam().nodes) {
        TeamMemberCard *card = board->card(node.key);
        QObject::connect(card, &TeamMemberCard::menuShownChanged, card, [card, key = node.key] {
            KitMenuWindow *menu = card->menu();
            if (!menu)
                return;
            // Placed once it shows: ask a moment later. The menu is a window of its own, so its
            // rows' screen places are their own.
            QTimer::singleShot(300, menu, [menu, key] {
                for (const MenuRow *row : menu->rows()) {
                    if (!row->props().title.startsWith(u"Rename"_s))
                        continue;
                    const QPoint origin = row->mapToGlobal(QPoint(0, 0));
                    sayLine({ { u"event"_s, u"menu"_s }, { u"key"_s, key },
                        { u"rename"_s, QJsonArray { origin.x(), origin.y(), row->width(), row->height() } } });
                }
            });
        });
    }
    QTimer::singleShot(400, &window, [board] {
        QJsonObject frames;
        const QHash<QString, CanvasRect> shown = board->frames();
        for (auto each = shown.cbegin(); each != shown.cend(); ++each)
            frames.insert(each.key(), QJsonArray { each->x, each->y, each->w, each->h });
        sayLine({ { u"event"_s, u"ready"_s }, { u"canvas"_s, screenRect(*board->viewport()) },
            { u"zoom"_s, board->view().zoom }, { u"frames"_s, frames },
            { u"offset"_s, QJsonArray { board->view().offset.x, board->view().offset.y } } });
    });
    return app.exec();
}
