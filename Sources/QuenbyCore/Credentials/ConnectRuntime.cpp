#include "ConnectRuntime.h"

#include "ConnectKeyOption.h"

#include <QHashFunctions>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

const std::array<ConnectRuntime, 3> &ConnectRuntime::allCases()
{
    static constexpr std::array<ConnectRuntime, 3> cases { claude, codex, opencode };
    return cases;
}

std::optional<ConnectRuntime> ConnectRuntime::fromRawValue(QStringView raw)
{
    for (const ConnectRuntime runtime : allCases()) {
        if (raw == runtime.id())
            return runtime;
    }
    return std::nullopt;
}

std::optional<ConnectRuntime> ConnectRuntime::fromRuntime(QStringView runtime)
{
    if (runtime == u"claude")
        return ConnectRuntime(claude);
    return fromRawValue(runtime);
}

QString ConnectRuntime::id() const
{
    switch (m_case) {
    case claude: return u"claude-code"_s;
    case codex: return u"codex"_s;
    case opencode: break;
    }
    return u"opencode"_s;
}

QString ConnectRuntime::name() const
{
    switch (m_case) {
    case claude: return u"Claude"_s;
    case codex: return u"Codex"_s;
    case opencode: break;
    }
    return u"OpenCode"_s;
}

std::optional<QString> ConnectRuntime::binary() const
{
    switch (m_case) {
    case claude: return u"claude"_s;
    case codex: return u"codex"_s;
    case opencode: break;
    }
    return std::nullopt;
}

QStringList ConnectRuntime::macArguments() const
{
    switch (m_case) {
    case claude: return { u"setup-token"_s };
    // The override makes the tool keep its sign-in in a file of its home folder, where the
    // sign-in on this computer reads it back; the double quotes belong to the argument.
    case codex: return { u"login"_s, u"-c"_s, u"cli_auth_credentials_store=\"file\""_s };
    case opencode: break;
    }
    return {};
}

QString ConnectRuntime::subscription() const
{
    switch (m_case) {
    case claude: return u"your Claude subscription"_s;
    case codex: return u"your ChatGPT plan"_s;
    case opencode: break;
    }
    // The one phrase of the connect sheet written with a straight apostrophe.
    return u"an OpenCode Go subscription or a provider's key"_s;
}

QList<ConnectKeyOption> ConnectRuntime::keyOptions() const
{
    switch (m_case) {
    case claude: return { ConnectKeyOption::anthropic() };
    case codex: return { ConnectKeyOption::openAI() };
    case opencode: break;
    }
    QList<ConnectKeyOption> options { ConnectKeyOption::opencodeGo() };
    options.append(ConnectKeyOption::providers());
    return options;
}

size_t qHash(ConnectRuntime runtime, size_t seed)
{
    return qHash(runtime.id(), seed);
}

} // namespace quenby
