#include "Shell/Chat/Renders/ChatTypingCheck.h"

#include "Design/WorkspaceFont.h"
#include "Shell/Models/ConversationStore.h"

#include "Quenby/Shell/Chat/ChatCheckRuns.h"

#include <QMetaObject>
#include <QRegularExpression>
#include <QWidget>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

TEST(ChatTypingCheckTest, TheLongChatsAnswersAreCompactLinesWithTheEventsMembersInStreamOrder)
{
    const QByteArray line = ChatTypingCheck::answerLine(7);
    EXPECT_TRUE(line.startsWith(
        R"({"type":"event","event":{"n":7,"at":"2026-10-14T12:00:00.000Z","kind":"message","text":"Answer 7: the **pricing**)"))
        << line.toStdString();
    EXPECT_TRUE(line.endsWith(R"(prices.\n\n- its tests cover both\n- the totals round to cents"}})"))
        << line.toStdString();
    // Written compactly: no space after a member's name or between members.
    EXPECT_FALSE(line.contains("\": ")) << line.toStdString();
    EXPECT_FALSE(line.contains(", \"")) << line.toStdString();
}

// The burst goes in as the check sends it, in process: every key, in order, in the box and in
// the store's draft, beside both chats.
TEST(ChatTypingCheckTest, ABurstPostedBeforeAnyKeyIsHandledLandsWholeInTheBoxAndTheDraft)
{
    WorkspaceFont::registerUnbundled();
    ConversationStore::disconnectAll();
    for (const ChatTypingCheck::Case &one : ChatTypingCheck::cases()) {
        SCOPED_TRACE(one.label.toStdString());
        ChatTypingCheck::Scene scene(one.extraMessages);
        ChatTypingCheck::pump(0.3);
        QWidget *text = scene.textView();
        ASSERT_NE(text, nullptr);
        scene.focusText();
        ChatTypingCheck::postBurst(*text, ChatTypingCheck::sentence);
        EXPECT_TRUE(scene.text().isEmpty()) << "nothing is handled before the pump";
        // Posted events are handled in the order they were posted: once a mark posted after the
        // burst has been handled, so has every key, however slow the machine.
        bool handled = false;
        QMetaObject::invokeMethod(
            text, [&handled] { handled = true; }, Qt::QueuedConnection);
        while (!handled)
            ChatTypingCheck::pump(0.01);
        ChatTypingCheck::pump(0.6);
        EXPECT_EQ(scene.text(), ChatTypingCheck::sentence);
        EXPECT_EQ(scene.draft(), ChatTypingCheck::sentence);
    }
    ConversationStore::disconnectAll();
}

TEST(SerialChatTypingCheckTest, TheExecutableFindsEveryKeyInTheBoxAndTheDraftBesideBothChats)
{
    TempDir folder;
    const ChatCheckRun run = runChatCheck(u"--check-chat-typing"_s, folder);
    EXPECT_EQ(run.exit, std::optional<int>(0));
    EXPECT_EQ(run.report.value(u"ok"_s).boolean(), std::optional<bool>(true));
    QStringList expected;
    QStringList notes;
    for (const ChatTypingCheck::Case &one : ChatTypingCheck::cases()) {
        expected << one.label + u": every key lands"_s << one.label + u": the draft has every key"_s;
        notes << one.label + u", a key (ms)"_s;
    }
    expected.sort();
    notes.sort();
    EXPECT_EQ(QStringList(run.checks().keys()), expected);
    for (const QString &name : expected) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(run.check(name), std::optional<bool>(true));
    }
    EXPECT_EQ(QStringList(run.notes().keys()), notes);
    const QRegularExpression twoDecimals(u"^\\d+\\.\\d\\d$"_s);
    for (const QString &name : notes) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(twoDecimals.match(run.note(name)).hasMatch()) << run.note(name).toStdString();
    }
}

} // namespace
} // namespace quenby::test
