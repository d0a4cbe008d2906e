/*
 * Checks how a folder path becomes a grant from the daemon, using a scripted daemon that holds a
 * list of grants and records its calls. Granting looks for a usable grant in that list and asks
 * the daemon to add the folder when there is none; choosing adds the read-only decision on top.
 * Looking up an existing grant never adds one and gives a code for why it cannot be used, while
 * confirming puts a known grant to the daemon again. Results are either a value or a CloudFailure,
 * and the tables compare them as short strings.
 */
#include "Agentd/FolderGrantFlow.h"

#include "Agentd/AgentdError.h"
#include "Cloud/CloudFailure.h"

#include "Support/RunTask.h"
#include "Support/ScriptedAgentdOps.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <variant>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

const QString kFolderDemo = u"/home/ada/Projects/demo"_s;

// "grant <id>" or "failure <code>[ detail]", to compare outcomes in tables.
QString folderOutcome(const FolderGrantFlow::Grant &outcome)
{
    // Only the id is shown for a grant, which is enough to tell a reused one from an added one.
    if (const FolderGrant *grant = std::get_if<FolderGrant>(&outcome))
        return u"grant "_s + grant->id;
    const CloudFailure &failure = std::get<CloudFailure>(outcome);
    // A detail is appended only if there is one, so a row expecting just the code also proves that
    // no detail came with it.
    return u"failure "_s + failure.code() + (failure.detail() ? u" "_s + *failure.detail() : QString());
}

TEST(FolderGrantFlowTest, GrantReusesAMatchingUsableGrantAndOtherwiseAsksTheDaemon)
{
    struct Case
    {
        const char *name;
        QString path;
        bool readOnlyOnly;
        QList<FolderGrant> grants;
        // Code with which reading the grants fails; empty when it succeeds.
        QString foldersFailure;
        // What adding the folder throws, kept as an exception pointer because the rows need
        // different types; null when it succeeds.
        std::exception_ptr addFailure;
        QString outcome;
        QStringList calls;
    };
    // The path in the expected call has no trailing slash. The "no grant" row passes one, so it
    // also shows that the daemon is given the cleaned path.
    const QString addDemo = u"folderAdd "_s + kFolderDemo + u" rw"_s;
    const FolderGrant usable = ScriptedAgentdOps::grant(u"fld-00000000000a"_s, kFolderDemo, false);
    // A path that is not absolute fails before the daemon is asked. Paths are compared cleaned, so
    // /home//ada/./Projects/demo/ matches. Grants whose state is missing, replaced or absent are
    // passed over, and a list that cannot be read is treated like one without a match. The
    // scripted daemon numbers an added grant one above the count already held: 000000000001 for an
    // empty list, 000000000002 after one.
    const QList<Case> cases {
        { "a relative path", u"Projects/demo"_s, false, { usable }, {}, {}, u"failure folder_not_folder"_s, {} },
        { "an empty path", QString(), false, { usable }, {}, {}, u"failure folder_not_folder"_s, {} },
        { "the same folder with a trailing slash", kFolderDemo + u'/', false, { usable }, {}, {},
            u"grant fld-00000000000a"_s, { u"folders"_s } },
        { "a grant written another way", kFolderDemo, false,
            { ScriptedAgentdOps::grant(u"fld-00000000000b"_s, u"/home//ada/./Projects/demo/"_s, false) }, {}, {},
            u"grant fld-00000000000b"_s, { u"folders"_s } },
        { "no grant", kFolderDemo + u'/', false, {}, {}, {}, u"grant fld-000000000001"_s, { u"folders"_s, addDemo } },
        { "only a read-only grant", kFolderDemo, false,
            { ScriptedAgentdOps::grant(u"fld-00000000000c"_s, kFolderDemo, true) }, {}, {}, u"grant fld-000000000002"_s,
            { u"folders"_s, addDemo } },
        { "a read-only grant asked for", kFolderDemo, true,
            { usable, ScriptedAgentdOps::grant(u"fld-00000000000c"_s, kFolderDemo, true) }, {}, {},
            u"grant fld-00000000000c"_s, { u"folders"_s } },
        { "a missing folder's grant", kFolderDemo, false,
            { ScriptedAgentdOps::grant(u"fld-00000000000d"_s, kFolderDemo, false, u"missing"_s) }, {}, {},
            u"grant fld-000000000002"_s, { u"folders"_s, addDemo } },
        { "a grant without a state", kFolderDemo, false,
            { ScriptedAgentdOps::grant(u"fld-00000000000d"_s, kFolderDemo, false, std::nullopt) }, {}, {},
            u"grant fld-000000000002"_s, { u"folders"_s, addDemo } },
        { "the first usable grant", kFolderDemo, false,
            { ScriptedAgentdOps::grant(u"fld-00000000000d"_s, kFolderDemo, false, u"replaced"_s), usable,
                ScriptedAgentdOps::grant(u"fld-00000000000e"_s, kFolderDemo, false) },
            {}, {}, u"grant fld-00000000000a"_s, { u"folders"_s } },
        { "the grants cannot be read", kFolderDemo, false, { usable }, u"agentd_timeout"_s, {},
            u"grant fld-000000000002"_s, { u"folders"_s, addDemo } },
        { "access refused", kFolderDemo, false, {}, {},
            std::make_exception_ptr(AgentdError(u"folder_not_permitted"_s, 10)), u"failure folder_not_permitted"_s,
            { u"folders"_s, addDemo } },
        { "a platform failure passes as it is", kFolderDemo, false, {}, {},
            std::make_exception_ptr(CloudFailure(u"folder_too_large"_s, u"512 GB"_s)),
            u"failure folder_too_large 512 GB"_s, { u"folders"_s, addDemo } },
        { "an answer that does not read", kFolderDemo, false, {}, {},
            std::make_exception_ptr(std::runtime_error("no grant")), u"failure agentd_invalid_answer"_s,
            { u"folders"_s, addDemo } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto agentd = std::make_shared<ScriptedAgentdOps>();
        agentd->grants = c.grants;
        if (!c.foldersFailure.isEmpty())
            agentd->fail(u"folders"_s, c.foldersFailure);
        // Put in directly, since fail takes only a code and could not express a CloudFailure with
        // a detail or a plain runtime_error.
        if (c.addFailure)
            agentd->failures.insert(u"folderAdd"_s, c.addFailure);
        QStringList asked;
        // The callback notes the daemon calls made up to that moment. A note of just "folders"
        // therefore proves that it ran once, after the list was read and before the add was sent.
        const FolderGrantFlow::Grant outcome = runTask(FolderGrantFlow::grant(
            c.path, c.readOnlyOnly, agentd, [&asked, agentd] { asked.append(agentd->calls.join(u',')); }));

        EXPECT_EQ(folderOutcome(outcome), c.outcome);
        EXPECT_EQ(agentd->calls, c.calls);
        // The caller hears of the wait just before the daemon is asked to add the folder.
        EXPECT_EQ(asked, c.calls.contains(addDemo) ? QStringList { u"folders"_s } : QStringList {});
    }
}

TEST(FolderGrantFlowTest, ARefusalOfAccessReadsAsTheSharedSentenceOfItsCode)
{
    auto agentd = std::make_shared<ScriptedAgentdOps>();
    agentd->fail(u"folderAdd"_s, u"folder_not_permitted"_s);
    // The callback is left out here, which the flow accepts although it reaches the add.
    const FolderGrantFlow::Grant outcome = runTask(FolderGrantFlow::grant(kFolderDemo, false, agentd));
    const CloudFailure &failure = std::get<CloudFailure>(outcome);
    // Without a detail the user's text can come only from the code, which is what the next check
    // relies on.
    EXPECT_EQ(failure.detail(), std::nullopt);
    EXPECT_EQ(failure.userText(),
        u"Larkwell needs access to this folder: check that you may read and change it, then try again."_s);
}

TEST(FolderGrantFlowTest, ChooseGivesTheFolderReadOnlyWhenEitherSideSaysSo)
{
    struct Case
    {
        const char *name;
        bool grantReadOnlyOnly;
        bool asked;
        // Expected to be grantReadOnlyOnly or asked: a read-only grant cannot be made writable by
        // asking, and a writable one can be narrowed.
        bool readOnly;
    };
    const QList<Case> cases {
        { "writable, asked writable", false, false, false },
        { "read-only only, asked writable", true, false, true },
        { "writable, asked read-only", false, true, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto agentd = std::make_shared<ScriptedAgentdOps>();
        // No grants are listed, so the folder has to come from the add, and this is the grant it
        // answers with.
        agentd->added = ScriptedAgentdOps::grant(u"fld-00000000000f"_s, kFolderDemo, c.grantReadOnlyOnly);
        const FolderGrantFlow::Choice choice = runTask(FolderGrantFlow::choose(kFolderDemo, c.asked, agentd));
        ASSERT_TRUE(std::holds_alternative<GrantedFolder>(choice));
        EXPECT_EQ(std::get<GrantedFolder>(choice), (GrantedFolder { *agentd->added, c.readOnly }));
    }

    // With the add refused, the choice holds the failure with its code unchanged and no folder.
    auto refusing = std::make_shared<ScriptedAgentdOps>();
    refusing->fail(u"folderAdd"_s, u"folder_in_use"_s);
    const FolderGrantFlow::Choice refused = runTask(FolderGrantFlow::choose(kFolderDemo, false, refusing));
    ASSERT_TRUE(std::holds_alternative<CloudFailure>(refused));
    EXPECT_EQ(std::get<CloudFailure>(refused).code(), u"folder_in_use"_s);
}

TEST(FolderGrantFlowTest, ExistingFindsTheGrantWithoutAddingAndNamesWhyItCannotBeUsed)
{
    struct Case
    {
        const char *name;
        QString path;
        QList<FolderGrant> grants;
        // Thrown when the grants are read; null when that succeeds.
        std::exception_ptr foldersFailure;
        QString outcome;
    };
    // Builds a grant for the demo folder whose state must be given, so that an absent state is
    // written out as std::nullopt in the table.
    const auto demo = [](const char *id, std::optional<QString> state, bool readOnlyOnly = false) {
        return ScriptedAgentdOps::grant(QString::fromLatin1(id), kFolderDemo, readOnlyOnly, std::move(state));
    };
    // Here the first grant for the path decides: in the "missing" row a usable one follows and the
    // result is still folder_missing, whereas granting would go on to it. Only missing and
    // replaced have codes of their own; an unknown or absent state reads as folder_not_granted.
    // The folder demo2 shows that the whole path must match and not just its beginning. Unlike
    // when granting, a daemon that cannot list its grants is a failure here.
    const QList<Case> cases {
        { "usable", kFolderDemo + u"/"_s, { demo("fld-00000000000a", u"ok"_s) }, {}, u"grant fld-00000000000a"_s },
        { "read-only only does not matter", kFolderDemo, { demo("fld-00000000000a", u"ok"_s, true) }, {},
            u"grant fld-00000000000a"_s },
        { "missing", kFolderDemo, { demo("fld-00000000000a", u"missing"_s), demo("fld-00000000000b", u"ok"_s) }, {},
            u"failure folder_missing"_s },
        { "replaced", kFolderDemo, { demo("fld-00000000000a", u"replaced"_s) }, {}, u"failure folder_replaced"_s },
        { "a state this copy does not know", kFolderDemo, { demo("fld-00000000000a", u"moving"_s) }, {},
            u"failure folder_not_granted"_s },
        { "no state", kFolderDemo, { demo("fld-00000000000a", std::nullopt) }, {}, u"failure folder_not_granted"_s },
        { "another folder only", kFolderDemo,
            { ScriptedAgentdOps::grant(u"fld-00000000000a"_s, u"/home/ada/Projects/demo2"_s, false) }, {},
            u"failure folder_not_granted"_s },
        { "a relative path", u"demo"_s, { demo("fld-00000000000a", u"ok"_s) }, {}, u"failure folder_not_folder"_s },
        { "the daemon fails", kFolderDemo, {}, std::make_exception_ptr(AgentdError(u"agentd_timeout"_s)),
            u"failure agentd_timeout"_s },
        { "an answer that does not read", kFolderDemo, {}, std::make_exception_ptr(std::runtime_error("no list")),
            u"failure agentd_invalid_answer"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto agentd = std::make_shared<ScriptedAgentdOps>();
        agentd->grants = c.grants;
        if (c.foldersFailure)
            agentd->failures.insert(u"folders"_s, c.foldersFailure);
        EXPECT_EQ(folderOutcome(runTask(FolderGrantFlow::existing(c.path, agentd))), c.outcome);
        // At most the list is read, whatever it holds; a folderAdd would show up here. A relative
        // path does not get even that far.
        EXPECT_EQ(agentd->calls, c.path.startsWith(u'/') ? QStringList { u"folders"_s } : QStringList {});
    }
}

TEST(FolderGrantFlowTest, ConfirmAsksTheDaemonAgainAfterTellingTheCaller)
{
    auto agentd = std::make_shared<ScriptedAgentdOps>();
    // Starts as replaced, so the ok state found below can only come from the confirmation.
    agentd->grants = { ScriptedAgentdOps::grant(u"fld-00000000000a"_s, kFolderDemo, false, u"replaced"_s) };
    int asked = 0;
    // The counter shows that the caller is told exactly once; the order against the daemon's call
    // is not checked here.
    const FolderGrantFlow::Grant confirmed
        = runTask(FolderGrantFlow::confirm(u"fld-00000000000a"_s, agentd, [&asked] { ++asked; }));
    ASSERT_TRUE(std::holds_alternative<FolderGrant>(confirmed));
    EXPECT_EQ(std::get<FolderGrant>(confirmed).state, FolderGrant::State(u"ok"_s));
    EXPECT_EQ(asked, 1);

    // An id the daemon does not hold comes back as its folder_not_found failure, this time without
    // a callback.
    EXPECT_EQ(
        folderOutcome(runTask(FolderGrantFlow::confirm(u"fld-00000000000f"_s, agentd))), u"failure folder_not_found"_s);
    // Confirming works by id alone: the grants are not listed first, neither for the known id nor
    // for the unknown one.
    EXPECT_EQ(agentd->calls, QStringList({ u"folderConfirm fld-00000000000a"_s, u"folderConfirm fld-00000000000f"_s }));
}

} // namespace
