#include "ConnectKeyOption.h"

#include <QHashFunctions>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// An address as it reads back from its own absolute text; one that does not read back stays
// as it was.
QUrl reparsedLink(const QUrl &link)
{
    const QUrl again(link.toString(QUrl::FullyEncoded), QUrl::StrictMode);
    return again.isValid() ? again : link;
}

} // namespace

ConnectKeyOption::ConnectKeyOption(QString provider, QString title, QUrl link, QString credentialName, QString keyName)
    : m_provider(std::move(provider))
    , m_title(std::move(title))
    , m_link(std::move(link))
    , m_credentialName(std::move(credentialName))
    , m_keyName(std::move(keyName))
{ }

ConnectKeyOption ConnectKeyOption::provider(
    const QString &provider, const QString &title, const std::optional<QUrl> &link, const QString &key)
{
    return ConnectKeyOption(provider, title, reparsedLink(link.value_or(catalogueHome())), title + u" API key"_s, key);
}

QUrl ConnectKeyOption::catalogueHome()
{
    return QUrl(u"https://models.dev/"_s);
}

namespace {

// The fixed options follow one rule: the credential is the title and " API key", the variable
// the provider in upper case and "_API_KEY". OpenCode Go and Google are the exceptions and are
// written out in full.
ConnectKeyOption fixedKeyOption(const QString &provider, const QString &title, const QString &link)
{
    return ConnectKeyOption(
        provider, title, QUrl(link), title + u" API key"_s, provider.toUpper() + u"_API_KEY"_s);
}

} // namespace

const ConnectKeyOption &ConnectKeyOption::opencodeGo()
{
    static const ConnectKeyOption option(u"opencode-go"_s, u"OpenCode Go"_s, QUrl(u"https://opencode.ai/console"_s),
        u"OpenCode Go"_s, u"OPENCODE_API_KEY"_s);
    return option;
}

const ConnectKeyOption &ConnectKeyOption::anthropic()
{
    static const ConnectKeyOption option
        = fixedKeyOption(u"anthropic"_s, u"Anthropic"_s, u"https://console.anthropic.com/settings/keys"_s);
    return option;
}

const ConnectKeyOption &ConnectKeyOption::openAI()
{
    static const ConnectKeyOption option
        = fixedKeyOption(u"openai"_s, u"OpenAI"_s, u"https://platform.openai.com/api-keys"_s);
    return option;
}

const QList<ConnectKeyOption> &ConnectKeyOption::providers()
{
    static const QList<ConnectKeyOption> options {
        anthropic(),
        openAI(),
        ConnectKeyOption(u"google"_s, u"Google"_s, QUrl(u"https://aistudio.google.com/apikey"_s),
            u"Google API key"_s, u"GOOGLE_GENERATIVE_AI_API_KEY"_s),
        fixedKeyOption(u"xai"_s, u"xAI"_s, u"https://console.x.ai/"_s),
        fixedKeyOption(u"openrouter"_s, u"OpenRouter"_s, u"https://openrouter.ai/settings/keys"_s),
        fixedKeyOption(u"groq"_s, u"Groq"_s, u"https://console.groq.com/keys"_s),
        fixedKeyOption(u"mistral"_s, u"Mistral"_s, u"https://console.mistral.ai/api-keys"_s),
        fixedKeyOption(u"deepseek"_s, u"DeepSeek"_s, u"https://platform.deepseek.com/api_keys"_s),
    };
    return options;
}

size_t qHash(const ConnectKeyOption &option, size_t seed)
{
    return qHashMulti(
        seed, option.provider(), option.title(), option.link(), option.credentialName(), option.keyName());
}

} // namespace quenby
