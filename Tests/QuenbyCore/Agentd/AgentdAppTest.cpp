/*
 * Checks the static rules of AgentdApp: which requests a caller may make, how a command-line run
 * is recognised, and what counts as a digest. Permission depends on the operation, the read-only
 * flag and the process arguments together. The functions hold no state between calls, so the
 * tables below can be extended row by row.
 */
#include "Agentd/AgentdApp.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

TEST(AgentdAppTest, OnlyReadsPassForReadOnlyClientsAndTheCommandLine)
{
    const QStringList app { u"/usr/bin/larkwell"_s };
    const QStringList appWithDocument { u"/usr/bin/larkwell"_s, u"--open"_s };
    const QStringList commandLine { u"/usr/bin/larkwell"_s, u"--larkwell"_s, u"status"_s };
    const QStringList cloudCommandLine { u"/usr/bin/larkwell"_s, u"--cloud"_s };
    // Only the second argument names the tool.
    const QStringList lateFlag { u"/usr/bin/larkwell"_s, u"status"_s, u"--larkwell"_s };

    struct Case
    {
        QString op;
        bool readOnly;
        QStringList arguments;
        bool permitted;
    };
    // Reads pass even for a read-only client on the command line. Other operations need both a
    // client that is not read-only and arguments that do not mark a command-line run, so "pair"
    // passes with --open but not with --larkwell. Names are case-sensitive: "Status" is not the
    // read "status" and is refused.
    const QList<Case> cases {
        { u"status"_s, true, commandLine, true },
        { u"folderList"_s, true, cloudCommandLine, true },
        { u"restart"_s, true, app, false },
        { u"restart"_s, false, app, true },
        { u"restart"_s, false, {}, true },
        { u"pair"_s, false, appWithDocument, true },
        { u"pair"_s, false, commandLine, false },
        { u"folderAdd"_s, false, cloudCommandLine, false },
        { u"hostAccessSet"_s, false, lateFlag, true },
        { u"Status"_s, true, app, false },
        { u"getCredential"_s, false, app, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString(c.op + u' ' + c.arguments.join(u' ')).toStdString());
        EXPECT_EQ(AgentdApp::permits(c.op, c.readOnly, c.arguments), c.permitted);
    }
    EXPECT_TRUE(AgentdApp::isCommandLine(commandLine));
    EXPECT_FALSE(AgentdApp::isCommandLine(lateFlag));
    // The first argument is the program's own path, so a flag in that place does not count.
    EXPECT_FALSE(AgentdApp::isCommandLine({ u"--larkwell"_s }));
}

TEST(AgentdAppTest, TheVocabularyAndDigests)
{
    // These sizes and end positions fix the vocabulary and its order; adding, removing or moving a
    // request means updating them.
    EXPECT_EQ(AgentdApp::requests.size(), 12u);
    const QStringList peers = AgentdApp::peerRequests();
    ASSERT_EQ(peers.size(), 11);
    EXPECT_EQ(peers.first(), u"pair"_s);
    EXPECT_EQ(peers.last(), u"hostAccessSet"_s);
    EXPECT_TRUE(AgentdApp::asksThePersonFor(u"folderConfirm"));
    EXPECT_FALSE(AgentdApp::asksThePersonFor(u"folderList"));
    EXPECT_TRUE(AgentdApp::isReadRequest(u"folderList"));
    // Despite its name, hostAccessList is not a read, so a read-only client is refused it.
    EXPECT_FALSE(AgentdApp::isReadRequest(u"hostAccessList"));

    // Sixteen digits repeated four times make the 64 lower-case hex digits a digest needs after
    // "sha256:". The rows break one condition at a time: letter case, length by one either way,
    // prefix, or a digit outside hex.
    const QString digits = u"0123456789abcdef"_s.repeated(4);
    const QList<std::pair<QString, bool>> digests {
        { u"sha256:"_s + digits, true },
        { u"sha256:"_s + digits.toUpper(), false },
        { u"sha256:"_s + digits.chopped(1), false },
        { u"sha256:"_s + digits + u'0', false },
        { u"sha512:"_s + digits, false },
        { u"sha256:"_s + digits.chopped(1) + u'g', false },
        { digits, false },
    };
    for (const auto &[text, digest] : digests) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(AgentdApp::isDigest(text), digest);
    }
}

} // namespace
