/*
 * Seeds a fake shell and platform model with linked profiles, agents and a board, then builds a
 * Profiles page over them for tests. The caller picks the data with seed and creates the page with
 * make, which wires it to the same platform model, shell and virtual clock that the world owns.
 * Static render and layout state is reset when the world is created and again when it goes, so one
 * test's leftovers do not reach the next.
 */
#pragma once

#include "Shell/Profiles/ProfilesPage.h"

#include "Board/PlatformBoard.h"
#include "Design/WorkspaceFont.h"
#include "Platform/PlatformAgent.h"
#include "Platform/PlatformDocument.h"
#include "Platform/PlatformProfileSummary.h"
#include "Platform/PlatformRuntime.h"
#include "Shell/Library/LibraryLayouts.h"
#include "Shell/Marketplace/Kit/MarketplaceCrumb.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Models/ProfilesModel.h"

#include "Quenby/Shell/Board/FakeBoardsModel.h"
#include "Quenby/Shell/ShellFixture.h"
#include "Support/JsonText.h"
#include "Support/VirtualTime.h"

#include <QCoreApplication>

#include <memory>

namespace quenby::test {

using namespace Qt::Literals::StringLiterals;

// The Profiles page over a sample platform model: the base "team-base" (no runtime, used by
// "builder"), "builder" on it with three skills and a connection, used by two live agents on
// the board "Launch week"; "writer" on Codex whose only agent has ended; "researcher" on
// OpenCode over "builder"; "odd" whose parent is gone; and "markup", whose name is markup.
struct ProfilesPageWorld
{
    // Resets the static state before any page exists, so a page built by make starts from the same
    // point whichever test ran earlier.
    ProfilesPageWorld()
    {
        WorkspaceFont::registerUnbundled();
        LibraryLayouts::resetForTests();
        ProfilesPage::resetRenderForTests();
    }
    ~ProfilesPageWorld()
    {
        // The page is destroyed by hand before the resets, so they run when no page of this world
        // is left. Waiting for member destruction would put them the other way round.
        page.reset();
        ProfilesPage::resetRenderForTests();
        LibraryLayouts::resetForTests();
    }

    // The parents form a chain three deep: researcher extends builder, which extends team-base. No
    // document here has the id "gone", which is what gives "odd" its missing parent.
    [[nodiscard]] static QList<PlatformDocument> sampleDocuments()
    {
        return {
            platformDocument(R"({"schema": 1, "id": "team-base", "name": "Team base",
                "description": "Shared rules for the team", "capabilities": {"skills": ["house-style"]}})"),
            platformDocument(R"({"schema": 1, "id": "builder", "name": "Builder", "extends": "team-base",
                "description": "Builds and tests the API", "runtime": {"type": "claude-code"},
                "capabilities": {"skills": ["review", "lint"], "mcps": ["linear"]}})"),
            platformDocument(R"({"schema": 1, "id": "writer", "name": "Writer", "runtime": {"type": "codex"},
                "description": "Writes the release notes"})"),
            platformDocument(R"({"schema": 1, "id": "researcher", "name": "Researcher", "extends": "builder",
                "runtime": {"type": "opencode"}, "description": "Reads papers and sums them up"})"),
            platformDocument(R"({"schema": 1, "id": "odd", "name": "Odd one", "extends": "gone",
                "runtime": {"type": "claude-code"}})"),
            platformDocument(R"({"schema": 1, "id": "markup", "name": "<b>Bold</b> & co",
                "runtime": {"type": "claude-code"}})"),
        };
    }

    // The parse result is dereferenced without a check, so the text must be a valid agent
    // document.
    [[nodiscard]] static PlatformAgent agent(const QByteArray &text) { return *PlatformAgent::fromJSON(json(text)); }

    // With profiles set to false only the runtimes are put in place: the early return leaves out
    // profiles, agents and the board, which gives an empty page on a supported platform.
    void seed(bool profiles = true)
    {
        PlatformModel::Context context(shell.platform);
        context.setSupport(PlatformSupport::present({
            PlatformRuntime { .type = u"claude-code"_s, .name = u"Claude Code"_s },
            PlatformRuntime { .type = u"codex"_s, .name = u"Codex"_s },
            PlatformRuntime { .type = u"opencode"_s, .name = u"OpenCode"_s },
        }));
        if (!profiles)
            return;
        // Summaries are derived from the documents themselves, so the ids, names and parents in
        // the list always agree with the full documents set after them.
        QList<PlatformProfileSummary> summaries;
        const QList<PlatformDocument> documents = sampleDocuments();
        for (const PlatformDocument &document : documents)
            summaries.append(
                { .id = document.id(), .name = document.name(), .extends = document.extends(), .version = 1 });
        context.setProfiles(summaries);
        context.setProfileDocuments(documents);
        // Scout and Quill both run builder, so it has two live agents, while Ended is terminated
        // and leaves writer with none. Only Scout names a board, and its id must match the one
        // given to the boards model below.
        context.publishAgents({
            agent(R"({"id": "agt-00000000b001", "name": "Scout", "state": "running", "profile": {"id": "builder"},
                "runtime": {"type": "claude-code", "version": "1"}, "placement": {"target": "cloud"},
                "board": "brd-00000000b001", "updatedAt": "2026-03-12T09:00:00Z", "restartToApply": true})"),
            agent(R"({"id": "agt-00000000b002", "name": "Quill", "state": "running", "profile": {"id": "builder"},
                "runtime": {"type": "claude-code", "version": "1"}, "placement": {"target": "cloud"},
                "updatedAt": "2026-03-11T09:00:00Z", "restartToApply": true})"),
            agent(R"({"id": "agt-00000000b003", "name": "Ended", "state": "terminated", "profile": {"id": "writer"},
                "runtime": {"type": "codex", "version": "1"}, "placement": {"target": "cloud"}})"),
        });
        shell.boards->setBoards({ PlatformBoard(u"brd-00000000b001"_s, u"Launch week"_s) });
    }

    // Replaces any page made earlier, so a reference from a previous call is dead after this one.
    // The timers callback captures this world, which therefore has to outlive the page.
    ProfilesPage &make()
    {
        page = std::make_unique<ProfilesPage>(ProfilesPage::Props {
            .platform = &shell.platform,
            .shell = shell.shell.get(),
            .timers = [this] { return time.timer(); },
        });
        page->setAttribute(Qt::WA_DontShowOnScreen);
        return *page;
    }

    [[nodiscard]] ProfilesModel &profiles() const { return shell.shell->profiles(); }

    ShellFixture shell;
    VirtualTime time;
    // Last, so it goes first.
    std::unique_ptr<ProfilesPage> page;
};

} // namespace quenby::test
