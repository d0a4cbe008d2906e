/*
 * Seeds one fake platform with a board, its agents, a saved team, profiles and runtime support, so
 * tests of the team sheets share a starting state. The constructor fills the fakes first, calls
 * shown(), and then writes profiles, profile documents and support straight into the model. Of the
 * helpers, boardAgents() and edge() build plain values without asking the fakes, while crewTeam()
 * and requestsAt() read back what the fakes hold now. renderHosted() needs no fixture state and
 * paints a sheet in both appearances.
 */
#pragma once

#include "Board/BoardEdge.h"
#include "Board/LinePermission.h"
#include "Board/PlatformTeam.h"
#include "Design/ScopedAppearance.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Platform/PlatformAgent.h"
#include "Platform/PlatformDocument.h"
#include "Platform/PlatformProfileSummary.h"
#include "Platform/PlatformRuntime.h"
#include "Platform/PlatformSupport.h"
#include "Shell/Agent/AgentsSheetHost.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/Teams/TeamStarts.h"

#include "Quenby/Shell/PlatformAreaFixture.h"
#include "Support/JsonText.h"
#include "Support/RenderSheet.h"

#include <QCoreApplication>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace quenby::test {

// A board "Main" on the fake platform with three live agents (Lead, Writer, Reviewer) and a
// saved team "crew" of three members, over a platform model that knows the profiles and the
// runtimes. The team sheets run over it as they do on a board page.
class TeamSheetsFixture : public PlatformAreaFixture
{
public:
    TeamSheetsFixture()
    {
        // Before any sheet measures its words.
        WorkspaceFont::registerUnbundled();
        // The starts are shared by the whole process: one left running by an earlier test would
        // make begin() refuse the same key here.
        TeamStarts::resetForTests();
        board = boardsArea.addBoard(QStringLiteral("Main"));
        const std::pair<QString, QString> crew[] = { { lead, QStringLiteral("Lead") },
            { writer, QStringLiteral("Writer") }, { reviewer, QStringLiteral("Reviewer") } };
        for (const auto &[id, name] : crew) {
            QJsonObject agent = agents.addAgent(id, QStringLiteral("running"), name);
            // The insert changes only this local object, so putAgent() has to hand it back to the
            // fake.
            agent.insert(QStringLiteral("board"), board);
            agents.putAgent(agent);
        }
        boardsArea.routeAgents();
        // The third member is Tester, while the board's third agent is Reviewer: by name, only
        // Lead and Writer are in both. Tester has no line to anyone.
        teams.putTeam(jsonObject(R"({"schema":1,"id":"crew","name":"Crew","nodes":[
            {"key":"lead","profile":"planner","name":"Lead","x":0,"y":0,"lead":true},
            {"key":"writer","profile":"coder","name":"Writer","x":440,"y":0},
            {"key":"tester","profile":"critic","name":"Tester","x":0,"y":240}],
            "edges":[{"from":"lead","to":"writer","may":["send_message"]}]})"));
        shown();
        const PlatformModel::Context context(*model);
        // "critic" is left out, though Tester and the Reviewer of boardAgents() use it, so that
        // profile has no entry to be found.
        context.setProfiles({ { .id = QStringLiteral("planner"), .name = QStringLiteral("Planner") },
            { .id = QStringLiteral("coder"), .name = QStringLiteral("Coder") } });
        PlatformDocument planner = PlatformDocument::profile(QStringLiteral("planner"), QStringLiteral("Planner"));
        planner.setRuntimeType(QStringLiteral("claude-code"));
        PlatformDocument coder = PlatformDocument::profile(QStringLiteral("coder"), QStringLiteral("Coder"));
        // This runtime is not in the support set below, which lists "claude-code" alone.
        coder.setRuntimeType(QStringLiteral("codex"));
        context.setProfileDocuments({ planner, coder });
        context.setSupport(PlatformSupport::present(
            { PlatformRuntime { .type = QStringLiteral("claude-code"), .name = QStringLiteral("Claude Code") } }));
    }

    ~TeamSheetsFixture() override { TeamStarts::resetForTests(); }

    // Every agent gets the same runtime type whatever its profile, so Writer runs "claude-code"
    // although the coder document says "codex".
    [[nodiscard]] static PlatformAgent agent(const QString &id, const QString &name, const QString &profile)
    {
        PlatformAgent made;
        made.id = id;
        made.name = name;
        made.profileID = profile;
        made.runtimeType = QStringLiteral("claude-code");
        made.state = PlatformAgentState::running;
        return made;
    }

    // Ids and names match the agents the constructor added, but later changes to the fake do not
    // show here.
    [[nodiscard]] QList<PlatformAgent> boardAgents() const
    {
        return { agent(lead, QStringLiteral("Lead"), QStringLiteral("planner")),
            agent(writer, QStringLiteral("Writer"), QStringLiteral("coder")),
            agent(reviewer, QStringLiteral("Reviewer"), QStringLiteral("critic")) };
    }

    // Carries both permissions, unlike the stored crew's line, which has "send_message" alone.
    [[nodiscard]] static BoardEdge edge(const QString &from, const QString &to)
    {
        return BoardEdge { from, to, { LinePermission::delegateTask, LinePermission::sendMessage } };
    }

    // Parsed anew on each call, so it includes saves made since. Call it only while "crew" is
    // stored with a valid document.
    [[nodiscard]] PlatformTeam crewTeam() const
    {
        const std::optional<FakeTeamsArea::Versioned> stored = teams.team(QStringLiteral("crew"));
        return *PlatformTeam::fromJSON(QStringLiteral("crew"), *JSONValue::fromQJsonValue(stored->document).object());
    }

    // The requests to exactly this path, in order.
    [[nodiscard]] QList<RecordedRequest> requestsAt(const QString &path) const
    {
        QList<RecordedRequest> out;
        for (const RecordedRequest &request : fake.requests()) {
            if (request.path == path)
                out.append(request);
        }
        return out;
    }

    // The sheet as a board page shows it: over the scrim of a page of `size`, 40 points below
    // its top. Written light and dark as <stem>-<light|dark>.png to LARKWELL_RENDER_DIR when
    // set; answers the light image. The page's layer takes the sheet.
    static QImage renderHosted(const QString &stem, QWidget *sheet, QSize size)
    {
        // Repeated because a static method can run before any fixture is built.
        WorkspaceFont::registerUnbundled();
        // Declared before the page, so it outlives the page and its children.
        const KitMotion::Pin still(false);
        QWidget page;
        // Lets show() lay the page out without a window appearing.
        page.setAttribute(Qt::WA_DontShowOnScreen);
        page.resize(size);
        auto *host = new AgentsSheetHost(page, { .shown = false, .top = 40, .centred = false });
        page.show();
        host->setProps({ .shown = true, .top = 40, .centred = false, .sheet = [sheet] { return sheet; } });
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        host->setProps(host->props());
        QImage first;
        for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
            const ScopedAppearance pinned(appearance);
            QImage image(size, QImage::Format_ARGB32_Premultiplied);
            // Must follow the pin above, so the colour belongs to this pass's appearance.
            image.fill(WorkspaceTheme::board());
            // DrawChildren alone leaves out the page's own background, so the fill stays visible
            // behind the sheet.
            page.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
            RenderSheet::save(
                image, stem + (appearance == Appearance::light ? QStringLiteral("-light") : QStringLiteral("-dark")));
            // Light comes first in the loop, so it is the image kept.
            if (first.isNull())
                first = image;
        }
        return first;
    }

    // QJsonObject keeps its keys sorted, so equal objects give equal text whatever the insertion
    // order.
    [[nodiscard]] static QString compact(const QJsonObject &object)
    {
        return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
    }

    const QString lead = QStringLiteral("agt-000000000001");
    const QString writer = QStringLiteral("agt-000000000002");
    const QString reviewer = QStringLiteral("agt-000000000003");
    // What addBoard() returned; empty until the constructor reaches that call.
    QString board;
};

} // namespace quenby::test
