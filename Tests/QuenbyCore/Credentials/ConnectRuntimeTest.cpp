#include "Credentials/ConnectKeyOption.h"
#include "Credentials/ConnectRuntime.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

TEST(ConnectRuntimeTest, TheRuntimesInDisplayOrderWithTheirFacts)
{
    struct Expected {
        QString id, name;
        std::optional<QString> binary;
        bool signsIn;
        QStringList arguments;
        QString subscription;
    };
    const std::array<Expected, 3> expected { {
        { u"claude-code"_s, u"Claude"_s, u"claude"_s, true, { u"setup-token"_s }, u"your Claude subscription"_s },
        { u"codex"_s, u"Codex"_s, u"codex"_s, true, { u"login"_s, u"-c"_s, u"cli_auth_credentials_store=\"file\""_s },
            u"your ChatGPT plan"_s },
        { u"opencode"_s, u"OpenCode"_s, std::nullopt, false, {},
            u"an OpenCode Go subscription or a provider's key"_s },
    } };
    ASSERT_EQ(ConnectRuntime::allCases().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const ConnectRuntime runtime = ConnectRuntime::allCases()[i];
        SCOPED_TRACE(expected[i].id.toStdString());
        EXPECT_EQ(runtime.id(), expected[i].id);
        EXPECT_EQ(runtime.name(), expected[i].name);
        EXPECT_EQ(runtime.binary(), expected[i].binary);
        EXPECT_EQ(runtime.signsIn(), expected[i].signsIn);
        EXPECT_EQ(runtime.macArguments(), expected[i].arguments);
        EXPECT_EQ(runtime.subscription(), expected[i].subscription);
        EXPECT_EQ(ConnectRuntime::fromRawValue(expected[i].id), runtime);
    }
    EXPECT_EQ(ConnectRuntime(ConnectRuntime::codex).macArguments().at(2).size(), 33);
}

TEST(ConnectRuntimeTest, RawValuesAreExactWhileAgentRecordsMayAlsoSayClaude)
{
    EXPECT_EQ(ConnectRuntime::fromRuntime(u"claude"), ConnectRuntime(ConnectRuntime::claude));
    EXPECT_EQ(ConnectRuntime::fromRuntime(u"claude-code"), ConnectRuntime(ConnectRuntime::claude));
    EXPECT_EQ(ConnectRuntime::fromRuntime(u"opencode"), ConnectRuntime(ConnectRuntime::opencode));
    EXPECT_EQ(ConnectRuntime::fromRawValue(u"claude"), std::nullopt);
    for (const QString &text : { u"Claude"_s, u"claude_code"_s, u""_s, u"Codex"_s, u" codex"_s }) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(ConnectRuntime::fromRawValue(text), std::nullopt);
        EXPECT_EQ(ConnectRuntime::fromRuntime(text), std::nullopt);
    }
}

TEST(ConnectRuntimeTest, KeyOptionsOfEachRuntime)
{
    EXPECT_EQ(ConnectRuntime(ConnectRuntime::claude).keyOptions(), QList { ConnectKeyOption::anthropic() });
    EXPECT_EQ(ConnectRuntime(ConnectRuntime::codex).keyOptions(), QList { ConnectKeyOption::openAI() });

    const QList<ConnectKeyOption> opencode = ConnectRuntime(ConnectRuntime::opencode).keyOptions();
    ASSERT_EQ(opencode.size(), 9);
    EXPECT_EQ(opencode.at(0).id(), u"opencode-go"_s);
    EXPECT_EQ(opencode.at(1), ConnectKeyOption::anthropic());
    EXPECT_EQ(opencode.mid(1), ConnectKeyOption::providers());

    QSet<size_t> hashes;
    for (const ConnectRuntime runtime : ConnectRuntime::allCases())
        hashes.insert(qHash(runtime));
    EXPECT_EQ(hashes.size(), 3);
}

TEST(ConnectRuntimeTest, TheFixedKeyOptions)
{
    struct Expected {
        QString provider, title, host, path, credential, key;
    };
    const QList<Expected> expected {
        { u"anthropic"_s, u"Anthropic"_s, u"console.anthropic.com"_s, u"/settings/keys"_s, u"Anthropic API key"_s,
            u"ANTHROPIC_API_KEY"_s },
        { u"openai"_s, u"OpenAI"_s, u"platform.openai.com"_s, u"/api-keys"_s, u"OpenAI API key"_s,
            u"OPENAI_API_KEY"_s },
        { u"google"_s, u"Google"_s, u"aistudio.google.com"_s, u"/apikey"_s, u"Google API key"_s,
            u"GOOGLE_GENERATIVE_AI_API_KEY"_s },
        { u"xai"_s, u"xAI"_s, u"console.x.ai"_s, u"/"_s, u"xAI API key"_s, u"XAI_API_KEY"_s },
        { u"openrouter"_s, u"OpenRouter"_s, u"openrouter.ai"_s, u"/settings/keys"_s, u"OpenRouter API key"_s,
            u"OPENROUTER_API_KEY"_s },
        { u"groq"_s, u"Groq"_s, u"console.groq.com"_s, u"/keys"_s, u"Groq API key"_s, u"GROQ_API_KEY"_s },
        { u"mistral"_s, u"Mistral"_s, u"console.mistral.ai"_s, u"/api-keys"_s, u"Mistral API key"_s,
            u"MISTRAL_API_KEY"_s },
        { u"deepseek"_s, u"DeepSeek"_s, u"platform.deepseek.com"_s, u"/api_keys"_s, u"DeepSeek API key"_s,
            u"DEEPSEEK_API_KEY"_s },
    };
    const QList<ConnectKeyOption> &providers = ConnectKeyOption::providers();
    ASSERT_EQ(providers.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].provider.toStdString());
        EXPECT_EQ(providers[i].provider(), expected[i].provider);
        EXPECT_EQ(providers[i].title(), expected[i].title);
        EXPECT_EQ(providers[i].link().scheme(), u"https"_s);
        EXPECT_EQ(providers[i].link().host(), expected[i].host);
        EXPECT_EQ(providers[i].link().path(), expected[i].path);
        EXPECT_EQ(providers[i].credentialName(), expected[i].credential);
        EXPECT_EQ(providers[i].keyName(), expected[i].key);
    }
    EXPECT_EQ(providers[0], ConnectKeyOption::anthropic());
    EXPECT_EQ(providers[1], ConnectKeyOption::openAI());

    const ConnectKeyOption &go = ConnectKeyOption::opencodeGo();
    EXPECT_EQ(go.title(), u"OpenCode Go"_s);
    EXPECT_EQ(go.credentialName(), u"OpenCode Go"_s);
    EXPECT_EQ(go.keyName(), u"OPENCODE_API_KEY"_s);
    EXPECT_EQ(go.link().path(), u"/console"_s);
}

} // namespace
