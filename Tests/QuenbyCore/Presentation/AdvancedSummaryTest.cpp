#include "Presentation/AdvancedSummary.h"

#include "Platform/PlatformDecision.h"
#include "Platform/PlatformDocument.h"
#include "Platform/PlatformEnvironmentIssue.h"
#include "Profiles/ProfileDraft.h"
#include "Support/JsonText.h"

#include <QByteArray>
#include <QList>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

using SummaryPart = AdvancedSummary::Part;

ProfileDraft summaryDraft(const QByteArray &own, const QList<QByteArray> &parents = {})
{
    QList<PlatformDocument> ancestors;
    for (const QByteArray &parent : parents)
        ancestors.append(test::platformDocument(parent));
    return ProfileDraft(test::platformDocument(own), 1, ancestors);
}

PlatformEnvironmentIssue summaryFailedCommand(qint64 command)
{
    PlatformEnvironmentIssue issue;
    issue.manager = u"setup"_s;
    issue.code = u"setup_failed"_s;
    issue.command = command;
    issue.exitCode = 1;
    return issue;
}

TEST(AdvancedSummaryTest, MayDoCountsWhatAsksAndWhatIsRefused)
{
    using D = PlatformDecision;
    struct MayDoCase
    {
        QList<PlatformDecision> decisions;
        QString plain;
        QString reviewed;
    };
    const QList<MayDoCase> cases {
        { {}, u"Anything"_s, u"Auto mode"_s },
        { { D::allow, D::allow }, u"Anything"_s, u"Auto mode"_s },
        { { D::deny, D::deny }, u"Never 2"_s, u"Never 2 · auto mode"_s },
        { { D::ask, D::allow, D::ask, D::deny }, u"Asks for 2, never 1"_s, u"Asks for 2, never 1 · auto mode"_s },
        { { D::allow, D::ask }, u"Asks for 1"_s, u"Asks for 1 · auto mode"_s },
    };
    for (const MayDoCase &entry : cases) {
        SCOPED_TRACE(entry.plain.toStdString());
        EXPECT_EQ(AdvancedSummary::mayDo(entry.decisions), entry.plain);
        EXPECT_EQ(AdvancedSummary::mayDo(entry.decisions, false), entry.plain);
        EXPECT_EQ(AdvancedSummary::mayDo(entry.decisions, true), entry.reviewed);
    }
}

TEST(AdvancedSummaryTest, StartupLineAddsFailuresAndMachineRowsOnlyWhenThereAreAny)
{
    struct PartsCase
    {
        qsizetype commands;
        qsizetype failed;
        qsizetype fromMachine;
        QString startup;
    };
    const QList<PartsCase> cases {
        { 0, 0, 0, u"0"_s },
        { 4, 1, 2, u"4 · 1 failed · 2 from its machine"_s },
        { 3, 0, 1, u"3 · 1 from its machine"_s },
        { 12, 2, 0, u"12 · 2 failed"_s },
    };
    for (const PartsCase &entry : cases) {
        SCOPED_TRACE(entry.startup.toStdString());
        EXPECT_EQ(AdvancedSummary::parts(u"open internet"_s, entry.commands, entry.failed, entry.fromMachine),
            (QList<SummaryPart> { { u"NETWORK"_s, u"open internet"_s }, { u"STARTUP COMMANDS"_s, entry.startup } }));
    }
}

TEST(AdvancedSummaryTest, PlainProfileShowsTheDefaults)
{
    const ProfileDraft draft = summaryDraft(R"({"id":"c","name":"Coder"})");
    const QList<SummaryPart> expected {
        { u"MAY DO"_s, u"Asks for 3"_s },
        { u"SLEEP"_s, u"After 5m"_s },
        { u"NETWORK"_s, u"Open internet"_s },
        { u"STARTUP COMMANDS"_s, u"0"_s },
    };
    EXPECT_EQ(AdvancedSummary::advancedParts(draft, ProfileEditorMode::profile, {}, false), expected);
    EXPECT_EQ(AdvancedSummary::advancedParts(draft, ProfileEditorMode::agent, {}, false), expected);
    EXPECT_TRUE(AdvancedSummary::followsProjectFiles(draft));
}

TEST(AdvancedSummaryTest, FullDraftSummarisesItsChain)
{
    const QByteArray machine = R"({"id":"machine","name":"its machine","software":{"apt":["curl","git"]}})";
    const QByteArray parent = R"({"id":"p","name":"Base",
        "lifecycle":{"idle":"15m"},
        "instructions":{"useProjectInstructions":false},
        "software":{"apt":["htop"],"languages":["python@3.12","node@22"]}})";
    const ProfileDraft draft = summaryDraft(R"({"id":"c","extends":"p",
        "capabilities":{"tools":{"shell":"allow","web":"deny"}},
        "software":{"egress":"allowlist","allow":["a.example","b.example"],"apt":["-git"],"languages":["-node"],
                    "setup":["make",{"command":"ls","runAs":"agent","machine":true}]}})",
        { machine, parent });
    // The first own command failed at the last start; the dropped package is not counted.
    const QList<PlatformEnvironmentIssue> issues { summaryFailedCommand(1) };

    const QList<SummaryPart> agent {
        { u"MAY DO"_s, u"Asks for 1, never 1 · auto mode"_s },
        { u"SLEEP"_s, u"After 15m"_s },
        { u"NETWORK"_s, u"2 addresses only"_s },
        { u"STARTUP COMMANDS"_s, u"4 · 1 failed · 2 from its machine"_s },
        { u"LANGUAGES"_s, u"1"_s },
    };
    EXPECT_EQ(AdvancedSummary::advancedParts(draft, ProfileEditorMode::agent, issues, true), agent);

    QList<SummaryPart> profile = agent;
    profile.first().value = u"Asks for 1, never 1"_s;
    profile.append({ u"PROJECT FILES"_s, u"Not followed"_s });
    EXPECT_EQ(AdvancedSummary::advancedParts(draft, ProfileEditorMode::profile, issues, false), profile);
    EXPECT_FALSE(AdvancedSummary::followsProjectFiles(draft));
}

TEST(AdvancedSummaryTest, SettingsOfTheWrongKindCountAsUnset)
{
    struct KindCase
    {
        const char *name;
        QByteArray own;
        QString sleep;
    };
    const QList<KindCase> cases {
        { "numbers", R"({"id":"c","lifecycle":{"idle":5},"instructions":{"useProjectInstructions":0}})",
            u"After 5m"_s },
        { "texts", R"({"id":"c","lifecycle":{"idle":"1h"},"instructions":{"useProjectInstructions":"false"}})",
            u"After 1h"_s },
    };
    for (const KindCase &entry : cases) {
        SCOPED_TRACE(entry.name);
        const ProfileDraft draft = summaryDraft(entry.own);
        const QList<SummaryPart> summary = AdvancedSummary::advancedParts(draft, ProfileEditorMode::profile, {}, false);
        ASSERT_GE(summary.size(), 2);
        EXPECT_EQ(summary[1], (SummaryPart { u"SLEEP"_s, entry.sleep }));
        EXPECT_EQ(summary.last().label, u"STARTUP COMMANDS"_s) << "no project files line";
        EXPECT_TRUE(AdvancedSummary::followsProjectFiles(draft));
    }
    // An own true wins over the parent's false.
    const QByteArray parent = R"({"id":"p","name":"Base","instructions":{"useProjectInstructions":false}})";
    const ProfileDraft overriding
        = summaryDraft(R"({"id":"c","instructions":{"useProjectInstructions":true}})", { parent });
    EXPECT_TRUE(AdvancedSummary::followsProjectFiles(overriding));
    EXPECT_EQ(AdvancedSummary::advancedParts(overriding, ProfileEditorMode::profile, {}, false).last().label,
        u"STARTUP COMMANDS"_s);
}

TEST(AdvancedSummaryTest, OneLineCountsThenNetworkThenProjectFiles)
{
    const QByteArray machine = R"({"id":"machine","name":"its machine","software":{"apt":["curl","git"]}})";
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
        EXPECT_EQ(AdvancedSummary::line(summaryDraft(c.own, c.parents), c.mode, c.issues), c.summary);
    }
}

} // namespace
