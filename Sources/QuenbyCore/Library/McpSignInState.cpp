/*
 * Turns the platform's status answer into a sign-in state, keeping an account name only for a
 * finished sign-in.
 */
#include "McpSignInState.h"

#include "Support/TextRules.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

constexpr qsizetype kMcpSignInWhoLength = 200;

} // namespace

std::optional<McpSignInState> McpSignInState::fromJSON(const JSONValue::Object &object)
{
    const auto state = object.constFind(u"state"_s);
    if (state == object.constEnd())
        return std::nullopt;
    // A "state" that is not a string leaves this empty; it then equals none of the three words and
    // ends as no state.
    const std::optional<QString> text = state->string();
    if (text == u"pending"_s)
        return pending();
    if (text == u"needs_sign_in"_s)
        return needsSignIn();
    if (text != u"signed_in"_s)
        return std::nullopt;

    // A missing or blank account does not spoil the answer: the state is still signed in, just
    // without a name.
    const auto who = object.constFind(u"who"_s);
    const std::optional<QString> written = who == object.constEnd() ? std::nullopt : who->string();
    if (!written)
        return signedIn();
    const QString trimmed = TextRules::trimmedWhiteSpace(*written).toString();
    if (trimmed.isEmpty())
        return signedIn();
    return signedIn(TextRules::firstCharacters(trimmed, kMcpSignInWhoLength));
}

} // namespace quenby
