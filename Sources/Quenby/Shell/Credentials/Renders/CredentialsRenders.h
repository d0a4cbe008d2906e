#pragma once

#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>

namespace quenby {

// The credentials page drawn to PNG files in fixed states over the credentials samples: the
// whole signed-in window on the Credentials page, or the page alone at a narrow width. Each
// scene forces the shared page model into its state (the selected and opened rows, the add
// sheet, copies to the vault under way or failed) before anything is drawn. The flag word is
// "credentials"; the request with no scene draws the default one, and a scene it does not know
// ends the process with status 2.
//
// Main thread only. The page model and the account keep what a scene set for the rest of the
// process; nothing reaches the platform, the daemon, the keyring or the settings.
namespace CredentialsRenders {

inline constexpr QStringView lane = u"credentials";
// The named scenes, each drawn under its own name.
inline constexpr std::array<QStringView, 8> scenes { u"item", u"item-failed", u"new", u"vault-saving",
    u"vault-failed", u"narrow", u"crowd", u"empty" };
// The page alone is drawn at this size, whatever the render window is.
inline constexpr QSizeF narrowSize { 768, 640 };

// Whether `scene` is drawn here (the empty scene, the default, included).
[[nodiscard]] bool draws(QStringView scene);
// "No credentials render named <name> (docs/design/2026-10-14-launch/renders/credentials.tsv)",
// without its line feed.
[[nodiscard]] QString unknownSceneLine(const QString &name);
// Puts the shared page model into `scene`'s state; a scene not drawn here changes nothing.
void force(QStringView scene);

// False when `arguments` (the whole vector, program first) are no "credentials" request;
// otherwise writes the scene and answers true. An unknown scene prints `unknownSceneLine` on
// standard error and ends the process with status 2; a file that cannot be written ends it
// through LaunchRender::fail.
bool render(const QStringList &arguments);

} // namespace CredentialsRenders
} // namespace quenby
