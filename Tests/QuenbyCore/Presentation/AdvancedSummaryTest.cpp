/*
 * Checks the one-line summary that advancedSummary builds from a profile draft, an editor mode and
 * a list of setup failures. A table holds the draft and its parents as JSON; the loop parses them,
 * builds a ProfileDraft and compares the whole string. The expected order is counts first, then
 * the network, then the note on project files, joined by middle dots.
 */
#include "Presentation/AdvancedSummary.h"

#include "Platform/PlatformDocument.h"
#include "Platform/PlatformEnvironmentIssue.h"
#include "Presentation/ProfileEditorMode.h"
#include "Profiles/ProfileDraft.h"
#include "Support/JsonText.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QList>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

PlatformEnvironmentIssue summaryFailedCommand(qint64 command)
{
    PlatformEnvironmentIssue issue;
    issue.manager = u"setup"_s;
    issue.code = u"setup_failed"_s;
    issue.command = command;
    issue.exitCode = 1;
    return issue;
}

TEST(AdvancedSummaryTest, CountsThenNetworkThenProjectFiles)
{
    const QByteArray machine = R"({"id":"machine","name":"its machine","software":{"apt":["curl","git"]}})";
    // The false here is inherited, so this one parent yields the project files note in profile
    // mode and none in agent mode.
    const QByteArray base = R"({"id":"base","name":"Base","software":{"setup":["echo base"],"languages":["node@20"]},
        "instructions":{"useProjectInstructions":false}})";
    struct Case
    {
        const char *name;
        QByteArray own;
        QList<QByteArray> parents;
        QList<PlatformEnvironmentIssue> issues;
        ProfileEditorMode mode;
        QString summary;
    };
    // The last case adds up like this: "-git" drops git, so curl, "echo base", "make" and "ls"
    // make 4 startup commands. curl and the ls marked machine are the 2 from its machine. "-node"
    // drops the node@20 of base, which leaves python and go as 2 languages. A quoted "false" is a
    // string, not the boolean, so it adds no note.
    const QList<Case> cases {
        { "nothing added", R"({"id":"p"})", {}, {}, ProfileEditorMode::profile, u"open internet"_s },
        { "a profile that reads no project files", R"({"id":"p","instructions":{"useProjectInstructions":false}})",
            {}, {}, ProfileEditorMode::profile, u"open internet \u00B7 project files not followed"_s },
        { "an agent never shows the project files", R"({"id":"a"})", { base }, {}, ProfileEditorMode::agent,
            u"1 startup command \u00B7 1 language \u00B7 open internet"_s },
        { "inherited false counts in a profile", R"({"id":"p"})", { base }, {}, ProfileEditorMode::profile,
            u"1 startup command \u00B7 1 language \u00B7 open internet \u00B7 project files not followed"_s },
        { "true and other values add nothing",
            R"({"id":"p","instructions":{"useProjectInstructions":"false"}})", {}, {}, ProfileEditorMode::profile,
            u"open internet"_s },
        { "machine rows, a failure, dropped rows left out",
            R"({"id":"a","software":{"apt":["-git"],"languages":["-node","python@3.13","go@1.22"],
                "setup":["make",{"command":"ls","runAs":"agent","machine":true}],
                "egress":"allowlist","allow":["a.example"]}})",
            { machine, base }, { summaryFailedCommand(2) }, ProfileEditorMode::agent,
            u"4 startup commands \u00B7 2 from its machine \u00B7 1 failed \u00B7 2 languages \u00B7 "
            u"1 address only"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QList<PlatformDocument> parents;
        for (const QByteArray &parent : c.parents)
            parents.append(test::platformDocument(parent));
        const ProfileDraft draft(test::platformDocument(c.own), 1, parents);
        EXPECT_EQ(advancedSummary(draft, c.mode, c.issues), c.summary);
    }
}

} // namespace
