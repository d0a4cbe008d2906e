#pragma once

#include "Support/JSONValue.h"

#include <QString>

#include <optional>

namespace quenby {

// How a connection's sign-in through the platform stands. Where states are kept per
// connection, a connection without an entry has no state; that absence is not a case here.
struct McpSignInState
{
    enum class Case {
        // The platform holds a working sign-in; `who` names the account on the service's side
        // when the platform reports one.
        signedIn,
        // A sign-in was started and is not finished.
        pending,
        // No working sign-in.
        needsSignIn,
    };

    [[nodiscard]] static McpSignInState signedIn(std::optional<QString> who = std::nullopt)
    {
        return McpSignInState { Case::signedIn, std::move(who) };
    }
    [[nodiscard]] static McpSignInState pending() { return McpSignInState { Case::pending, std::nullopt }; }
    [[nodiscard]] static McpSignInState needsSignIn() { return McpSignInState { Case::needsSignIn, std::nullopt }; }

    // The status answer: "state" exactly "signed_in", "pending" or "needs_sign_in". For
    // "signed_in" a string "who" is trimmed of white space and cut to its first 200
    // characters; an empty or non-string "who" gives no account. Anything else gives none.
    [[nodiscard]] static std::optional<McpSignInState> fromJSON(const JSONValue::Object &object);

    bool operator==(const McpSignInState &) const = default;

    Case value = Case::needsSignIn;
    // Only ever set for signedIn, so equality by all fields is equality by case and account.
    std::optional<QString> who;
};

} // namespace quenby
