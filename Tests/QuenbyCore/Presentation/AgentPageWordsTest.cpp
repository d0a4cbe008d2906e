/*
 * Checks the words and tab choices of an agent's page against tables of expected values: how long
 * an ended agent's files are kept, which tabs show, the header's labels, and what the web preview
 * says as help or after a failed load. The tests share no state except the process-wide default
 * locale, which the first one changes and puts back. Table rows run under SCOPED_TRACE, so a
 * failed expectation names its row and the remaining rows still run.
 */
#include "Platform/PlatformAgent.h"
#include "Presentation/AgentPageHeader.h"
#include "Presentation/AgentPageTabs.h"
#include "Presentation/AgentWebWords.h"
#include "Presentation/EndedAgent.h"

#include <QDateTime>
#include <QLocale>
#include <QTimeZone>
#include <QUrl>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

TEST(EndedAgentTest, FilesAreKeptThirtyDaysFromTheLastUpdate)
{
    // A default-constructed QLocale is the current default, saved here because setDefault acts on
    // the whole process. French is set so that a month formatted with the default locale would not
    // give the English names expected below. A failed EXPECT does not leave the test, so the
    // restore after the loop is still reached.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    struct Case
    {
        const char *label;
        std::optional<QDateTime> updatedAt;
        QTimeZone zone;
        QString line;
    };
    // The date is the last update plus 30 days, read in the given zone. Jan 31 23:00 UTC leads to
    // Mar 2 23:00 UTC, as February 2025 has 28 days, and that is Mar 3 01:00 two hours ahead. Feb
    // 1 01:00 UTC leads to Mar 3 01:00 UTC, which is still Mar 2 22:00 three hours behind.
    const Case cases[] = {
        { "no update time", std::nullopt, QTimeZone::utc(), u"Files kept for 30 days after it ended"_s },
        { "Mar 1", QDateTime(QDate(2025, 3, 1), QTime(12, 0), QTimeZone::utc()), QTimeZone::utc(),
            u"Files kept until at least Mar 31"_s },
        { "late on Jan 31 in UTC is Mar 3 in a zone ahead",
            QDateTime(QDate(2025, 1, 31), QTime(23, 0), QTimeZone::utc()), QTimeZone(2 * 3600),
            u"Files kept until at least Mar 3"_s },
        { "early on Feb 1 in UTC is still Mar 2 in a zone behind",
            QDateTime(QDate(2025, 2, 1), QTime(1, 0), QTimeZone::utc()), QTimeZone(-3 * 3600),
            u"Files kept until at least Mar 2"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(EndedAgent::keptLine(PlatformAgent { .id = u"a1"_s, .updatedAt = c.updatedAt }, c.zone), c.line);
    }
    QLocale::setDefault(previous);

    const QDateTime updated(QDate(2025, 3, 1), QTime(12, 0), QTimeZone::utc());
    const PlatformAgent agent { .id = u"a1"_s, .updatedAt = updated };
    // 30 days of 86,400 seconds make 2,592,000. Zero days give the update time itself, and an
    // agent with no update time has no end date at all.
    EXPECT_EQ(EndedAgent::keptUntil(agent, 30), updated.addSecs(2'592'000));
    EXPECT_EQ(EndedAgent::keptUntil(agent, 0), updated);
    EXPECT_EQ(EndedAgent::keptUntil(PlatformAgent { .id = u"a1"_s }, 30), std::nullopt);
}

TEST(AgentPageTabsTest, TabsFollowWhetherTheAgentEndedAndHasFiles)
{
    struct Case
    {
        // Has three values: unset is tabled apart from false, though both leave the files tab out.
        std::optional<bool> files;
        bool ended;
        QList<AgentPageTab> tabs;
    };
    // Shell and web go once the agent has ended, while chat stays. Files comes last, and only when
    // the value is true, ended or not. Comparing lists also fixes the order of the tabs.
    const Case cases[] = {
        { std::nullopt, false, { AgentPageTab::chat, AgentPageTab::shell, AgentPageTab::web } },
        { false, false, { AgentPageTab::chat, AgentPageTab::shell, AgentPageTab::web } },
        { true, false, { AgentPageTab::chat, AgentPageTab::shell, AgentPageTab::web, AgentPageTab::files } },
        { std::nullopt, true, { AgentPageTab::chat } },
        { false, true, { AgentPageTab::chat } },
        { true, true, { AgentPageTab::chat, AgentPageTab::files } },
    };
    for (const Case &c : cases) {
        // Prints the optional as -1, 0 or 1, so that unset and false can be told apart in a
        // failure message.
        SCOPED_TRACE(testing::Message() << "files " << (c.files ? int(*c.files) : -1) << " ended " << c.ended);
        EXPECT_EQ(AgentPageTabs::visible(c.files, c.ended), c.tabs);
    }
}

TEST(AgentPageTabsTest, TitlesAndTheChatSwitch)
{
    struct Case
    {
        AgentPageTab tab;
        QString title;
        // Applies to an agent that has not ended. For an ended one the loop expects no switch on
        // all four tabs, so the table needs no column for it.
        bool switchWhileLive;
    };
    const Case cases[] = {
        { AgentPageTab::chat, u"Chat"_s, true },
        { AgentPageTab::shell, u"Terminal"_s, false },
        { AgentPageTab::web, u"Web"_s, false },
        { AgentPageTab::files, u"Files"_s, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tab.raw().toStdString());
        EXPECT_EQ(AgentPageTabs::title(c.tab), c.title);
        EXPECT_EQ(AgentPageTabs::offersChatSwitch(c.tab, false), c.switchWhileLive);
        EXPECT_FALSE(AgentPageTabs::offersChatSwitch(c.tab, true));
    }
}

TEST(AgentPageHeaderTest, BackLabelsAndSubtitles)
{
    EXPECT_EQ(AgentPageHeader::back(u"Launch"_s), u"Back to Launch"_s);
    EXPECT_EQ(AgentPageHeader::back(std::nullopt), u"Back to the board"_s);
    EXPECT_EQ(AgentPageHeader::backToPage(u"Agents"_s), u"Back to Agents"_s);

    struct Case
    {
        QString runtime;
        std::optional<QString> board;
        QString subtitle;
    };
    // The runtime id is matched with its case: codex becomes Codex, but CODEX is shown as given,
    // and so is gemini. The board part, with its dot, is added only when there is a board.
    const Case cases[] = {
        { u"claude-code"_s, std::nullopt, u"Claude Code"_s },
        { u"codex"_s, u"Launch"_s, u"Codex · on Launch"_s },
        { u"opencode"_s, u"Q3 plans"_s, u"OpenCode · on Q3 plans"_s },
        { u"gemini"_s, u"Launch"_s, u"gemini · on Launch"_s },
        { u"CODEX"_s, std::nullopt, u"CODEX"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.runtime.toStdString());
        EXPECT_EQ(AgentPageHeader::subtitle(c.runtime, c.board), c.subtitle);
    }
}

TEST(AgentWebWordsTest, OpenHelpNamesThePageOrAsksForOne)
{
    struct Case
    {
        std::optional<QUrl> url;
        QString help;
    };
    // An empty QUrl counts as no page, just like an unset one. The address is shown in its encoded
    // form, so the space in the last row comes out as %20.
    const Case cases[] = {
        { std::nullopt, u"Open a page first"_s },
        { QUrl(), u"Open a page first"_s },
        { QUrl(u"http://localhost:3000/"_s), u"Open http://localhost:3000/ in your browser"_s },
        { QUrl(u"http://localhost:5173/a page?q=1"_s), u"Open http://localhost:5173/a%20page?q=1 in your browser"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.help.toStdString());
        EXPECT_EQ(AgentWebWords::openHelp(c.url), c.help);
    }
    EXPECT_EQ(AgentWebWords::empty.toString(),
        u"No web server running in this agent yet. Ask it to start one, or enter a port."_s);
    EXPECT_EQ(AgentWebWords::openInBrowser.toString(), u"Open in browser"_s);
    EXPECT_EQ(AgentWebWords::more.toString(), u"More for this page"_s);
}

// The web engine names a failure by its code; the preview says what happened in words, and for
// a page of an agent's port that nothing answered on that port there.
TEST(AgentWebWordsTest, ALoadFailureIsSaidInWordsAndNeverAsTheEnginesCode)
{
    // With a port, -324 and -102 both name localhost and that port; without one, -324 only says
    // that nothing was sent. A failed name lookup keeps its own words even when a port is given.
    // For the QNetworkReply rows the text decides: a readable sentence is passed on, while a bare
    // code or a blank gives the general line.
    const struct
    {
        const char *name;
        QString domain;
        // For an HTTP status the number itself goes into the sentence, as 502 does. The engine's
        // negative codes must not show up in the words.
        int code;
        QString text;
        std::optional<int> port;
        QString words;
    } cases[] = {
        { "a server in the agent's shell the platform does not reach", u"ConnectionErrorDomain"_s, -324,
            u"net::ERR_EMPTY_RESPONSE"_s, 8766, u"Nothing answered on localhost:8766 in this agent’s machine."_s },
        { "its connection refused", u"ConnectionErrorDomain"_s, -102, u"net::ERR_CONNECTION_REFUSED"_s, 3000,
            u"Nothing answered on localhost:3000 in this agent’s machine."_s },
        { "an outside page that sent nothing", u"ConnectionErrorDomain"_s, -324, u"net::ERR_EMPTY_RESPONSE"_s,
            std::nullopt, u"The server sent nothing back."_s },
        { "an outside name that does not resolve", u"DnsErrorDomain"_s, -105, u"net::ERR_NAME_NOT_RESOLVED"_s,
            std::nullopt, u"A server with that name could not be found."_s },
        { "an agent page's name failure is no port's", u"DnsErrorDomain"_s, -105, u"net::ERR_NAME_NOT_RESOLVED"_s,
            3000, u"A server with that name could not be found."_s },
        { "a certificate", u"CertificateErrorDomain"_s, -202, u"net::ERR_CERT_AUTHORITY_INVALID"_s, std::nullopt,
            u"The certificate for this server is invalid."_s },
        { "a code of no row", u"InternalErrorDomain"_s, -9999, u"net::ERR_SOMETHING_NEW"_s, std::nullopt,
            u"The page could not be loaded."_s },
        { "a status", u"HttpStatusCodeDomain"_s, 502, u"HTTP 502"_s, std::nullopt,
            u"The server answered with status 502."_s },
        { "another engine's sentence", u"QNetworkReply"_s, 3, u"Host not found"_s, std::nullopt, u"Host not found"_s },
        { "another engine's bare code", u"QNetworkReply"_s, 3, u"ERR_HOST"_s, std::nullopt,
            u"The page could not be loaded."_s },
        { "nothing said", u"QNetworkReply"_s, 3, u" "_s, std::nullopt, u"The page could not be loaded."_s },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AgentWebWords::loadFailure(c.domain, c.code, c.text, c.port), c.words);
    }
}

} // namespace
