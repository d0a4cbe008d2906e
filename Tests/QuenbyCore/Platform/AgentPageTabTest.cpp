/*
 * Pins the texts of the agent page's tabs and chat modes in both directions, and how a remembered
 * text is turned back into a tab. fromRaw is strict and gives nothing for an unknown text, whereas
 * remembered always has an answer in the cases here, falling back to the chat. The tables are in
 * the order of allCases, so reordering either one fails the tests.
 */
#include "Platform/AgentPageTab.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

TEST(AgentPageTabTest, TabsReadAndWriteTheirTextsExactly)
{
    const std::pair<AgentPageTab, QString> cases[] = {
        { AgentPageTab::chat, u"chat"_s },
        { AgentPageTab::shell, u"shell"_s },
        { AgentPageTab::web, u"web"_s },
        { AgentPageTab::files, u"files"_s },
    };
    // Stops the test on a size mismatch, since the loop indexes both arrays by the same i.
    ASSERT_EQ(AgentPageTab::allCases.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].second.toStdString());
        EXPECT_EQ(AgentPageTab::allCases[i], cases[i].first);
        EXPECT_EQ(cases[i].first.raw(), cases[i].second);
        EXPECT_EQ(AgentPageTab::fromRaw(cases[i].second), cases[i].first);
    }
    // Matching is exact: a capital letter, a leading space or an empty text gives no tab.
    // "terminal" is no tab either; only remembered accepts it.
    for (const QString &text : { u"Chat"_s, u"terminal"_s, u" web"_s, QString() }) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(AgentPageTab::fromRaw(text), std::nullopt);
    }
    // Needs hashing and equality to agree, so that the same tab given twice is stored once.
    EXPECT_EQ(QSet<AgentPageTab>({ AgentPageTab::web, AgentPageTab::web }).size(), 1);
}

TEST(AgentPageTabTest, ARememberedTerminalIsTheChatInTerminalMode)
{
    using R = AgentPageTab::Remembered;
    // Only the exact text "terminal" brings a mode along. "TERMINAL", unknown texts and the empty
    // text give the chat with no mode, which differs from the chat with mode chat.
    const std::pair<QString, R> cases[] = {
        { u"terminal"_s, R { AgentPageTab::chat, AgentChatMode::terminal } },
        { u"files"_s, R { AgentPageTab::files, std::nullopt } },
        { u"shell"_s, R { AgentPageTab::shell, std::nullopt } },
        { u"web"_s, R { AgentPageTab::web, std::nullopt } },
        { u"chat"_s, R { AgentPageTab::chat, std::nullopt } },
        { u"TERMINAL"_s, R { AgentPageTab::chat, std::nullopt } },
        { u"inspector"_s, R { AgentPageTab::chat, std::nullopt } },
        { QString(), R { AgentPageTab::chat, std::nullopt } },
    };
    for (const auto &[text, remembered] : cases) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(AgentPageTab::remembered(text), remembered);
    }
}

TEST(AgentChatModeTest, ModesHaveTheirTextsTitlesAndHelp)
{
    struct Case
    {
        AgentChatMode mode;
        QString raw;
        QString title;
        QString help;
    };
    // Titles and help are compared character by character, including the curly apostrophe in
    // "agent’s".
    const Case cases[] = {
        { AgentChatMode::chat, u"chat"_s, u"Chat"_s, u"The conversation as chat"_s },
        { AgentChatMode::terminal, u"terminal"_s, u"Terminal"_s,
            u"The same conversation in the agent’s own terminal app"_s },
    };
    ASSERT_EQ(AgentChatMode::allCases.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE(c.raw.toStdString());
        EXPECT_EQ(AgentChatMode::allCases[i], c.mode);
        EXPECT_EQ(c.mode.raw(), c.raw);
        EXPECT_EQ(c.mode.title(), c.title);
        EXPECT_EQ(c.mode.help(), c.help);
        EXPECT_EQ(AgentChatMode::fromRaw(c.raw), c.mode);
    }
    // "shell" is a valid tab but not a mode, and the trailing space in "chat " is not trimmed.
    for (const QString &text : { u"Terminal"_s, u"shell"_s, u"chat "_s, QString() }) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(AgentChatMode::fromRaw(text), std::nullopt);
    }
    // Two different modes must stay two entries in a set.
    EXPECT_EQ(QSet<AgentChatMode>({ AgentChatMode::chat, AgentChatMode::terminal }).size(), 2);
}

} // namespace
