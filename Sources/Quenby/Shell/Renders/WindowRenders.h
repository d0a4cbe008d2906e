#pragma once

#include "Shell/Renders/PlatformSamples.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace quenby {

class AgentWorkspace;
class AppShell;
class LarkwellAccount;
class PlatformModel;
class ThisMacModel;

namespace LaunchRender {
struct Request;
}

// Pieces of the signed-in window drawn to PNG files over sample account plans, for the review
// of the plan and credits states: the sidebar's account footer with its meter, the credits
// banners, the account menu, the sidebar before the platform exists and in five This Computer
// states, the window with the search palette open and the title bar strip. The account is put
// into its offline sample state, so nothing asks the network; a scene the lane does not know
// draws the shared placeholder and succeeds.
//
// Main thread only. The shared account keeps the sample person and plan afterwards.
namespace WindowRenders {

inline constexpr QStringView lane = u"window";
// The placeholder's owner label.
inline constexpr QStringView owner = u"Lane W";
// The sample person of every scene that signs the account in (17 characters).
inline constexpr QStringView sampleName = PlatformSamples::personName;
inline constexpr QStringView sampleEmail = PlatformSamples::personEmail;
// The strip the title bar scene keeps, in points from the window's top.
inline constexpr qreal titleBarHeight = 48;

// The scenes drawn for people to look at, one of each kind the lane knows with the plans and
// people the review needs (any plan key or raw plan fits where these name one).
inline constexpr std::array<QStringView, 18> states { u"meter-plenty", u"meter-low", u"meter-out", u"meter-trial",
    u"meter-free", u"meter-plenty-name-mid", u"meter-plenty-name-long", u"meter-trial-name-email", u"banner-low",
    u"banner-low-max", u"banner-trial-low", u"menu-plenty", u"menu-out-max", u"menu-trial-out", u"before-platform",
    u"search", u"titlebar", u"sidebar" };

// The plan key the scene names turned into the plan's JSON; nine keys.
[[nodiscard]] const QMap<QString, QString> &plans();
// The plan table's entry for `keyOrText`, or the text itself when it is no key: raw JSON may
// stand where a key does, and anything else leaves the account without a plan.
[[nodiscard]] QByteArray planText(const QString &keyOrText);

// The people of the named meter scenes ("meter-<plan>-name-<who>"), whose lengths are what
// the scenes look at.
struct Person
{
    std::optional<QString> name;
    QString email;
};
[[nodiscard]] std::optional<Person> person(const QString &who);

// What a scene name draws, tried in this order.
enum class Scene {
    namedMeter, // "meter-<plan>-name-<who>" with a known who
    meter, // "meter-<plan>"
    banner, // "banner-low", "banner-low-max", "banner-trial-low"
    menu, // "menu-<plan>"
    beforePlatform,
    search,
    titlebar,
    sidebar,
    placeholder, // anything else, the empty name and a named meter that does not split in two
};
struct SceneChoice
{
    Scene scene = Scene::placeholder;
    // The plan key or text the account is given; none for the placeholder.
    std::optional<QString> plan;
    // The named meter scene's person.
    std::optional<Person> person;
};
[[nodiscard]] SceneChoice sceneOf(const QString &state);

// The This Computer sample states of the sidebar scene, in drawing order, with their labels.
struct SidebarState
{
    QStringView word;
    QStringView label;
};
inline constexpr std::array<SidebarState, 5> sidebarStates { {
    { u"-not-set-up", u"Not set up" },
    { u"-getting-ready", u"Getting ready" },
    { u"-ready", u"Ready" },
    { u"-not-answering", u"Not answering" },
    { u"-out-of-space", u"Out of space" },
} };

// The This Computer model of a shell given none: seeded, hidden, no device, folders or items,
// named after the sample person's computer.
[[nodiscard]] std::unique_ptr<ThisMacModel> seededThisMac();

// A drawn piece and everything it shows, which it outlives: the view goes first.
struct Piece
{
    std::unique_ptr<PlatformModel> platform;
    std::vector<std::unique_ptr<ThisMacModel>> thisMacs;
    std::vector<std::unique_ptr<AppShell>> shells;
    std::unique_ptr<QWidget> view;
    Piece();
    Piece(Piece &&) noexcept;
    ~Piece();
};
// Signs `account` in for the scene `state` names and builds its piece over `workspace`; none
// for the whole-window scenes and the placeholder, which are drawn through the sample shell.
[[nodiscard]] std::optional<Piece> piece(const QString &state, AgentWorkspace &workspace, LarkwellAccount &account);

// Cuts the PNG already at the request's file down to its top `height` points; false when the
// file cannot be read back, is shorter than the strip, or cannot be written again.
[[nodiscard]] bool crop(const LaunchRender::Request &request, qreal height);

// False when `arguments` (the whole vector, program first) are no request of this lane;
// otherwise writes the scene and answers true. A file that cannot be written, or a title bar
// strip that cannot be cut, ends the process through LaunchRender::fail.
bool render(const QStringList &arguments);

} // namespace WindowRenders
} // namespace quenby
