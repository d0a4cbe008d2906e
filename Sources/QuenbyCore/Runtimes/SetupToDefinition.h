#pragma once

#include "Support/JSONValue.h"

#include <QSet>
#include <QString>

#include <optional>
#include <utility>

namespace quenby {

// Bringing a runtime's own setup into a cloud agent-type definition. A secret never goes into
// the definition: a value that holds or looks like a credential is written as a reference,
// "key:" and a key name, and every name referred to is handed back so the person can be
// asked to save the keys that are missing.
//
// Pure functions, callable from any thread.
namespace SetupToDefinition {

// A value together with the key names it refers to.
using SecretSafeValue = std::pair<JSONValue, QSet<QString>>;

// True when the value holds a credential: a non-empty text that is not already a key
// reference under a name that speaks of credentials, or a text in which a known token form is
// found; objects by their members under their own keys, arrays by their elements under the
// array's name.
[[nodiscard]] bool holdsCredential(const JSONValue &value, const QString &name);

// True when the name speaks of secrets, or the value has the shape of a generated secret:
// 24 or more characters without a space, with a number and a letter, not an address or a path.
[[nodiscard]] bool looksSecret(const QString &name, const QString &value);

// The value to store under `name`, and the key names it refers to. `keyPrefix` (a server's
// name, for its headers) goes before the name when a key name is made for the value itself.
[[nodiscard]] SecretSafeValue secretSafe(
    const QString &name, const JSONValue &value, const std::optional<QString> &keyPrefix = std::nullopt);

// An MCP server with the values of its "env" and "headers" objects made safe; the other
// members are left as they are.
[[nodiscard]] SecretSafeValue withoutSecrets(const JSONValue::Object &server, const QString &name);

// A valid key name made from any text: upper case, every character but ASCII letters and
// digits turned into "_", leading non-letters dropped, "IMPORTED_" before a reserved name,
// at most 64 characters; "IMPORTED_VALUE" when no letter is left.
[[nodiscard]] QString keyName(const QString &text);

// Environment names that are never imported and never used as key names as they stand.
[[nodiscard]] bool reservedEnvironment(const QString &name);

} // namespace SetupToDefinition
} // namespace quenby
