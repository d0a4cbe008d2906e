#pragma once

#include <QStringView>

namespace quenby {

// The words of the signed-out view.
namespace SignedOutWords {

inline constexpr QStringView back = u"Back to sign in";
inline constexpr QStringView invitation = u"Sign in to run your agents, here and in the cloud.";
inline constexpr QStringView signIn = u"Sign in";
inline constexpr QStringView signingIn = u"Signing in…";
inline constexpr QStringView unavailable = u"Account sign-in isn’t available in this build.";

} // namespace SignedOutWords
} // namespace quenby
