#include "Credentials/ConnectWords.h"

#include "Cloud/CloudWords.h"
#include "Credentials/ConnectKeyOption.h"
#include "Credentials/ConnectRuntime.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

using Phase = ConnectFlow::Phase;
using Route = ConnectFlow::Route;

TEST(ConnectWordsTest, SentencesBuiltFromARuntime)
{
    struct Expected
    {
        ConnectRuntime runtime;
        QString connect, signIn, card, title, notConnected, blocked;
    };
    const Expected table[] = {
        { ConnectRuntime::claude, u"Connect Claude"_s, u"Sign in with your Claude subscription"_s,
            u"Your Claude subscription"_s, u"Claude isn\u2019t connected"_s,
            u"Claude isn\u2019t connected. Connect it to continue."_s, u"Connect Claude to start this agent."_s },
        { ConnectRuntime::codex, u"Connect Codex"_s, u"Sign in with your ChatGPT plan"_s, u"Your ChatGPT plan"_s,
            u"Codex isn\u2019t connected"_s, u"Codex isn\u2019t connected. Connect it to continue."_s,
            u"Connect Codex to start this agent."_s },
        // The choice keeps a straight apostrophe, the card line the typographic one.
        { ConnectRuntime::opencode, u"Connect OpenCode"_s,
            u"Sign in with an OpenCode Go subscription or a provider's key"_s,
            u"OpenCode Go or a provider\u2019s key"_s, u"OpenCode isn\u2019t connected"_s,
            u"OpenCode isn\u2019t connected. Connect it to continue."_s, u"Connect OpenCode to start this agent."_s },
    };
    for (const Expected &e : table) {
        SCOPED_TRACE(e.runtime.id().toStdString());
        EXPECT_EQ(ConnectWords::connect(e.runtime), e.connect);
        EXPECT_EQ(ConnectWords::signInChoice(e.runtime), e.signIn);
        // The runtime's own phrase is the one the choice says.
        EXPECT_EQ(ConnectWords::signInChoice(e.runtime), u"Sign in with "_s + e.runtime.subscription());
        EXPECT_EQ(ConnectWords::cardLine(e.runtime), e.card);
        EXPECT_EQ(ConnectWords::notConnectedTitle(e.runtime), e.title);
        EXPECT_EQ(ConnectWords::notConnected(e.runtime), e.notConnected);
        EXPECT_EQ(ConnectWords::launchBlocked(e.runtime), e.blocked);
    }
}

TEST(ConnectWordsTest, ShownTextsNameThisComputer)
{
    EXPECT_EQ(ConnectWords::onThisMac, u"Only on this computer");
    EXPECT_EQ(ConnectWords::status(Phase(Phase::Case::looking), ConnectFlow(ConnectRuntime::codex)),
        u"Looking for Codex on this computer\u2026"_s);
    EXPECT_EQ(ConnectWords::choose(ConnectFlow(ConnectRuntime::claude), Route::cloud),
        u"Your browser opens Claude\u2019s sign-in page; approve it, then paste the code it shows back here. Nothing "
        u"is installed on this computer."_s);
    EXPECT_EQ(
        ConnectWords::stepMacStarted(ConnectRuntime::claude), u"Claude\u2019s sign-in started on this computer"_s);
}

TEST(ConnectWordsTest, ButtonsAndWays)
{
    EXPECT_EQ(ConnectWords::button(Route::key, ConnectRuntime::codex), u"Add credential"_s);
    EXPECT_EQ(ConnectWords::button(Route::mac, ConnectRuntime::codex), u"Sign in with ChatGPT"_s);
    EXPECT_EQ(ConnectWords::button(Route::cloud, ConnectRuntime::codex), u"Sign in with ChatGPT"_s);
    EXPECT_EQ(ConnectWords::button(Route::cloud, ConnectRuntime::claude), u"Sign in with Claude"_s);
    EXPECT_EQ(ConnectWords::button(Route::mac, ConnectRuntime::opencode), u"Sign in with OpenCode"_s);

    const QString mac = u"Your browser opens; approve it there. It\u2019s a sign-in of its own, so the one in your "
                        u"terminal stays signed in."_s;
    EXPECT_EQ(ConnectWords::choose(ConnectFlow(ConnectRuntime::opencode), Route::mac), mac);
    EXPECT_EQ(ConnectWords::choose(ConnectFlow(ConnectRuntime::codex), Route::cloud),
        u"Your browser opens Codex\u2019s sign-in page; approve it, then enter the code Larkwell shows. Nothing is "
        u"installed on this computer."_s);
    EXPECT_EQ(ConnectWords::choose(ConnectFlow(ConnectRuntime::claude), Route::key),
        u"Paste an API key. It\u2019s billed by usage, not to your Claude subscription."_s);
    EXPECT_EQ(ConnectWords::choose(ConnectFlow(ConnectRuntime::codex), Route::key),
        u"Paste an API key. It\u2019s billed by usage, not to your ChatGPT plan."_s);
    EXPECT_EQ(ConnectWords::choose(ConnectFlow(ConnectRuntime::opencode), Route::key),
        u"Paste an OpenCode Go key, or a key from one of the providers OpenCode can use."_s);
}

TEST(ConnectWordsTest, TheKeyFormsPromptAndItsKeyPage)
{
    const struct
    {
        ConnectKeyOption option;
        QString prompt;
        QString link;
    } cases[] = {
        { ConnectKeyOption::opencodeGo(), u"Paste your OpenCode Go key"_s,
            u"Get a key at "_s + ConnectKeyOption::opencodeGo().link().host() },
        { ConnectKeyOption::anthropic(), u"Paste your Anthropic API key"_s, u"Get a key at console.anthropic.com"_s },
        { ConnectKeyOption(u"local"_s, u"Local <b>model</b>"_s, QUrl(u"mailto:keys"_s), u"Local API key"_s, u"LOCAL"_s),
            u"Paste your Local <b>model</b> API key"_s, QString() },
    };
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.option.provider().toStdString());
        EXPECT_EQ(ConnectWords::keyPrompt(entry.option), entry.prompt);
        EXPECT_EQ(ConnectWords::getKeyAt(entry.option), entry.link);
    }
    EXPECT_FALSE(ConnectKeyOption::opencodeGo().link().host().isEmpty());
}

TEST(ConnectWordsTest, StatusAndHeadlineOfEachPhase)
{
    const ConnectFlow claude(ConnectRuntime::claude);
    const QString waiting = u"Waiting for you to approve the sign-in in your browser\u2026"_s;
    const QUrl page(u"https://claude.ai/x"_s);
    struct Case
    {
        Phase phase;
        QString status;
    };
    const ConnectKeyOption groq = [] {
        for (const ConnectKeyOption &option : ConnectKeyOption::providers()) {
            if (option.provider() == u"groq"_s)
                return option;
        }
        return ConnectKeyOption::openAI();
    }();
    ASSERT_EQ(groq.provider(), u"groq"_s);
    const Case cases[] = {
        { Phase(Phase::Case::choose), u"Choose how to connect, and where it\u2019s kept."_s },
        { Phase::browser(page, true),
            u"Approve the sign-in in your browser. If the page shows a code, paste it here."_s },
        { Phase::browser(std::nullopt, true),
            u"Approve the sign-in in your browser. If the page shows a code, paste it here."_s },
        { Phase::browser(page, false), waiting },
        { Phase(Phase::Case::cloudStarting), u"Starting a sign-in in the cloud\u2026"_s },
        { Phase::cloudWaiting(std::nullopt, u"AB-12"_s), u"Open the page, sign in, and enter this code there."_s },
        { Phase::cloudWaiting(page, std::nullopt), waiting },
        { Phase::cloudNeedsCode(page), u"Sign in on the page, then paste the code it shows."_s },
        { Phase::key(ConnectKeyOption::openAI()), u"Paste your OpenAI API key."_s },
        { Phase::key(ConnectKeyOption::anthropic()), u"Paste your Anthropic API key."_s },
        { Phase::key(ConnectKeyOption::opencodeGo()), u"Paste your OpenCode Go key."_s },
        { Phase::key(groq), u"Paste your Groq API key."_s },
        { Phase(Phase::Case::saving), u"Saving\u2026"_s },
        { Phase::done(u"Claude (Connect)"_s),
            u"Claude is connected, saved as Claude (Connect). Agents use it whenever their profile names no other "
            u"credential."_s },
        { Phase::failed(u"It broke."_s), u"It broke."_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.status.toStdString());
        EXPECT_EQ(ConnectWords::status(c.phase, claude), c.status);
        const QString headline = c.phase.value() == Phase::Case::done ? u"Connected"_s
            : c.phase.value() == Phase::Case::failed                  ? u"Not connected"_s
                                                                      : c.status;
        EXPECT_EQ(ConnectWords::headline(c.phase, claude), headline);
    }
}

TEST(ConnectWordsTest, FailureOfACloudSignIn)
{
    EXPECT_EQ(ConnectWords::failure(u"cancelled"_s, ConnectRuntime::claude),
        u"The sign-in was cancelled. Nothing was saved."_s);
    EXPECT_EQ(ConnectWords::failure(std::nullopt, ConnectRuntime::codex),
        u"Codex\u2019s sign-in didn\u2019t finish. Nothing was saved; try again."_s);
    // The comparison with "cancelled" is exact; other spellings go on as unknown codes.
    EXPECT_EQ(ConnectWords::failure(u"Cancelled"_s, ConnectRuntime::claude),
        u"Claude\u2019s sign-in didn\u2019t finish. Nothing was saved; try again."_s);
    EXPECT_EQ(ConnectWords::failure(u"no_such_code_anywhere"_s, ConnectRuntime::opencode),
        u"OpenCode\u2019s sign-in didn\u2019t finish. Nothing was saved; try again."_s);

    const QString known = ConnectWords::failure(u"sign_in_required"_s, ConnectRuntime::claude);
    EXPECT_EQ(known, CloudWords::sentence(u"sign_in_required"_s));
    EXPECT_NE(known, CloudWords::defaultSentence());
    EXPECT_FALSE(known.contains(u"Claude"_s));
}

} // namespace
