/*
 * Gives merge tests a ready world: builders for agents, placements, conflicts and merges, and a
 * page shown over them. A test first publishes what it needs through the list methods, which write
 * into the fixture's platform model by way of its Context. It then calls seed() to make the merge
 * model and show() to build the page on it. The fixed ids tie the pieces together, so the default
 * agents, folder, move and merge refer to one another. After a change, settle() brings the page's
 * widgets and layout up to date.
 */
#pragma once

#include "Placement/MoveCapability.h"
#include "Placement/PlatformMerge.h"
#include "Placement/PlatformMove.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/Merge/PlatformMergePage.h"
#include "Shell/Models/PlatformMergeModel.h"
#include "Shell/Models/PlatformModel.h"

#include "Quenby/Shell/ShellFixture.h"
#include "Support/RunTask.h"
#include "Support/WidgetProbe.h"

#include <QCoreApplication>
#include <QEvent>

#include <memory>
#include <optional>

namespace quenby::test {

// The merge page over a sample platform model whose agents, devices and moves the test
// publishes, with merge models seeded from the test's values: nothing reaches a network, and
// what the page shows follows only from what was put in. The merge registry starts and ends
// empty.
class MergePageWorld
{
public:
    static inline const QString agentID = QStringLiteral("agt-00000000d001");
    static inline const QString forkID = QStringLiteral("agt-00000000d002");
    static inline const QString mergeID = QStringLiteral("mg-00000000d0e1");
    static inline const QString deviceID = QStringLiteral("dev-00000000d0d1");
    static inline const QString folderID = QStringLiteral("fld-00000000d0f1");

    MergePageWorld() { PlatformMergeModel::forgetAll(); }
    // The page goes first, while its model and the fixture it points into still exist, and before
    // the registry of merge models is cleared.
    ~MergePageWorld()
    {
        page.reset();
        PlatformMergeModel::forgetAll();
    }

    static PlatformAgent agent(const QString &id, const QString &name, PlatformAgentState state = PlatformAgentState::running,
        PlatformPlacement placement = PlatformPlacement::cloud())
    {
        PlatformAgent made;
        made.id = id;
        made.name = name;
        made.state = state;
        made.placement = std::move(placement);
        return made;
    }

    // The receiving agent "Scout" in `state`, and its fork "Scout fork".
    void listAgents(PlatformAgentState state = PlatformAgentState::running,
        PlatformPlacement placement = PlatformPlacement::cloud())
    {
        PlatformModel::Context(fixture.platform)
            .publishAgents({ agent(agentID, QStringLiteral("Scout"), state, std::move(placement)),
                agent(forkID, QStringLiteral("Scout fork")) });
    }

    void setAgentState(PlatformAgentState state)
    {
        // Works on a copy of the published list and publishes it whole again, so the fork stays
        // listed. If listAgents() has not run, no agent matches and no state changes.
        QList<PlatformAgent> agents = fixture.platform.agents();
        for (PlatformAgent &each : agents) {
            if (each.id == agentID)
                each.state = state;
        }
        PlatformModel::Context(fixture.platform).publishAgents(std::move(agents));
    }

    // The computer "Studio" with the folder "site" granted.
    void listComputer()
    {
        PlatformDevice studio;
        studio.id = deviceID;
        studio.name = QStringLiteral("Studio");
        studio.online = true;
        studio.folders.append(PlatformDevice::Folder { folderID, QStringLiteral("site"), false });
        PlatformModel::Context(fixture.platform).setDevices({ studio });
    }

    // The default is the folder that listComputer() grants; another id gives a placement in a
    // folder that it does not list.
    static PlatformPlacement inFolder(const QString &folder = folderID)
    {
        return PlatformPlacement::local(deviceID, PlatformPlacement::FolderRef { folder, false });
    }

    // A move from the cloud whose merge step made `merge`.
    void listMove(const QString &merge)
    {
        PlatformMove move;
        move.id = QStringLiteral("mv-00000000d0a1");
        move.agent = agentID;
        move.from = PlatformPlacement::cloud();
        move.to = inFolder();
        PlatformMove::StepRecord merged;
        merged.step = PlatformMove::Step(QStringLiteral("merged"));
        // The move leads to its merge through this id, so pass mergeID to reach the one that
        // merge() builds.
        merged.merge = merge;
        move.steps.append(merged);
        MoveCapability capability { {}, {} };
        capability.moves.append(move);
        PlatformModel::Context(fixture.platform).setMoves(capability);
    }

    static PlatformConflict conflict(const QString &path, const QString &kind = QStringLiteral("text"),
        std::optional<PlatformResolution> resolved = std::nullopt)
    {
        PlatformConflict made;
        made.path = path;
        made.kind = PlatformConflict::Kind(kind);
        made.resolved = resolved;
        return made;
    }

    // `changed` is 3 however many conflicts are passed. Pass std::nullopt as `from` for a merge
    // that names no source agent.
    static PlatformMerge merge(QList<PlatformConflict> conflicts, const QString &kind = QStringLiteral("fork"),
        std::optional<QString> from = forkID, QList<PlatformMerge::BranchReport> branches = {})
    {
        PlatformMerge made;
        made.id = mergeID;
        made.state = QStringLiteral("open");
        made.changed = 3;
        made.conflicts = std::move(conflicts);
        made.fromAgent = std::move(from);
        made.kind = PlatformMerge::Kind(kind);
        made.branches = std::move(branches);
        return made;
    }

    // The size counts UTF-8 bytes, not QString characters: "a\nb\nc\n" gives 6, while a single "é"
    // gives 2.
    static PlatformConflictSides::Side side(const QString &text, std::optional<QString> oid = std::nullopt)
    {
        return PlatformConflictSides::Side { text.toUtf8().size(), text, std::move(oid) };
    }

    // Against the base lines a, b, c, ours turns b into mine, and theirs turns b into x and adds a
    // second c, so both sides change line two. Pass std::nullopt as `current` to leave out the
    // current file; when present, it is the only side given an oid.
    static PlatformConflictSides sides(const QString &path, const QString &kind = QStringLiteral("text"),
        std::optional<QString> current = QStringLiteral("<<<<<<< ours\nmine\n=======\ntheirs\n>>>>>>> theirs\n"))
    {
        PlatformConflictSides made;
        made.path = path;
        made.kind = PlatformConflict::Kind(kind);
        made.base = side(QStringLiteral("a\nb\nc\n"));
        made.ours = side(QStringLiteral("a\nmine\nc\n"));
        made.theirs = side(QStringLiteral("a\nx\nc\nc\n"));
        if (current)
            made.current = side(*current, QStringLiteral("0123456789abcdef0123456789abcdef01234567"));
        return made;
    }

    // Replaces the model for the next show(). A page already on display was built with the earlier
    // one and needs another show() to change.
    std::shared_ptr<PlatformMergeModel> seed(PlatformMerge merge, QList<PlatformConflictSides> sides = {})
    {
        model = PlatformMergeModel::seeded(agentID, std::move(merge), sides, fixture.platform);
        return model;
    }

    // The page of the model seeded last (or of `use`), laid out at `size` and shown.
    PlatformMergePage &show(QSize size = { 1100, 760 }, std::shared_ptr<PlatformMergeModel> use = nullptr)
    {
        // A model passed in also becomes the stored one, so a later show() without `use` takes it
        // again.
        if (use)
            model = std::move(use);
        // The new page is complete before the assignment deletes the old one, so a reference from
        // an earlier show() is invalid afterwards. The page gets plain pointers to the platform
        // and shell, which the fixture has to keep alive.
        page = std::make_unique<PlatformMergePage>(PlatformMergePage::Props {
            .agentID = agentID, .platform = &fixture.platform, .shell = fixture.shell.get(), .model = model });
        // Set before show(), so the page is laid out and counts as visible without a window
        // appearing on screen.
        page->setAttribute(Qt::WA_DontShowOnScreen);
        page->resize(size);
        page->show();
        settle();
        return *page;
    }

    // Deletes what the page put away and lets layouts settle.
    void settle()
    {
        // deleteLater() only posts an event, and processEvents() alone may leave it queued, so
        // these deletions are sent explicitly. The null receiver covers objects of the whole
        // thread, not just the page's.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        // The page is null before the first show(), and settle() may be called then. Activating
        // the layout applies pending changes at once, so that geometry read next is current.
        if (page && page->layout())
            page->layout()->activate();
    }

    // Members are destroyed in reverse order, so this one, declared first, is in place before the
    // fixture and the page are made and lasts until both are gone.
    const KitMotion::Pin still { false };
    ShellFixture fixture;
    std::shared_ptr<PlatformMergeModel> model;
    std::unique_ptr<PlatformMergePage> page;
};

} // namespace quenby::test
