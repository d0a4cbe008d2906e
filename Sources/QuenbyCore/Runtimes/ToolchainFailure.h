#pragma once

#include <QStringView>

namespace quenby::Toolchain {

// The codes the tool installs raise, each as the code of a CloudFailure with no detail. None
// has a sentence of its own, so people see the failure table's fallback sentence.
namespace Failure {

// No npm program was found before an install.
inline constexpr QStringView npmMissing = u"npm_unavailable";
// npm failed to start, was stopped, exited with a status other than 0, or was asked for a
// version text that is not one.
inline constexpr QStringView installFailed = u"toolchain_install_failed";
// The installed program did not say which version it is.
inline constexpr QStringView unverified = u"toolchain_version_unverified";
// `use` was asked for a version whose program is not there.
inline constexpr QStringView notInstalled = u"toolchain_not_installed";
// The registry gave no usable newest version.
inline constexpr QStringView latestUnavailable = u"toolchain_latest_unavailable";

} // namespace Failure
} // namespace quenby::Toolchain
