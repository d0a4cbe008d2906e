#pragma once

#include "Agentd/PlatformDevice.h"
#include "Platform/CreditsMeter.h"
#include "Platform/PlatformAgent.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace quenby {

class AppShell;

// The board's render lane: "--render-launch-board[-<state>]-dark" (or "-light") and a PNG path
// draw the board page of the sample board in the signed-in window, a page around it, the
// window with its sidebar down to the rail, the board at a chosen zoom, or one board piece
// alone (a card in one of its states, a card with its menu, the taken-off toast, the end
// dialog). Every scene stands on the boards' samples: nothing reaches the platform, the
// agent daemon or the disk beyond the one PNG. A state the lane does not draw writes the
// placeholder and succeeds.
namespace BoardRenders {

inline constexpr QStringView lane = u"board";
// The sample board the window scenes show, and the one whose list entry they leave out.
inline constexpr QStringView sampleBoard = u"brd-0000000000a1";
inline constexpr QStringView hiddenBoard = u"brd-0000000000a4";
// The placeholders' owners: a state no scene has, and a card state no card scene has.
inline constexpr QStringView unknownOwner = u"Lane N";
inline constexpr QStringView unknownCardOwner = u"Lane S";
// The account's plan in every scene but the rail's credit variants.
inline constexpr QStringView plan = u"{\"plan\":\"pro\",\"credits\":{\"left\":0.64}}";
// The largest zoom a zoom scene draws: beyond it a card is larger than any window.
inline constexpr double largestZoom = 4;
// Around a piece drawn alone.
inline constexpr int pieceMargin = 16;

enum class Scene {
    board,
    needs,
    empty,
    add,
    addPanel,
    addPanelLong,
    addPanelMany,
    addPanelSmallest,
    menu,
    selected,
    back,
    toast,
    end,
    card,
    zoom,
    rail,
    // Not drawn: the placeholder of `unknownOwner`.
    unknown,
    // A card state no card scene has: the placeholder of `unknownCardOwner`.
    unknownCard,
};

// Where one state goes: its scene, and for a card the card state, for a zoom the factor.
struct Route
{
    Scene scene = Scene::unknown;
    QString card;
    double zoom = 1;

    friend bool operator==(const Route &, const Route &) = default;
};

// The scene that draws `state` (the request's state, the lane's word and look taken off),
// tested in the lane's fixed order: exact names first, then "card-", "zoom-" and "rail"
// prefixes; a zoom that does not read goes on to the rail test, then to the placeholder.
[[nodiscard]] Route route(const QString &state);

// The factor of the text after "zoom-": the whole text a decimal number in the C locale,
// divided by 100; none when it does not read, or the factor is not finite, not above 0 or
// above `largestZoom`.
[[nodiscard]] std::optional<double> zoomFactor(const QString &text);

// What the words of a rail state switch on.
struct RailWords
{
    // The credits left, 0 to 1: "-low" 0.15, else "-out" 0, else 0.64.
    double credits = 0.64;
    bool hoverBoard = false;
    // Shown last, so it is the label drawn when both are asked for.
    bool hoverAccount = false;

    friend bool operator==(const RailWords &, const RailWords &) = default;
};
[[nodiscard]] RailWords railWords(const QString &state);
// The account's plan JSON for a credit share.
[[nodiscard]] QString railPlan(double credits);
// Puts the rail scene's values on a shell: the sidebar collapsed to the rail (which has no
// rail of its own to draw), and the hover label of the sample board or of the account as the
// words ask, the account's shown last.
void railShell(AppShell &shell, const RailWords &words, const QList<PlatformAgent> &agents);

// The facts one card state puts on its card.
struct CardScene
{
    PlatformAgent agent;
    // The account's computers: the sample computer, and for two states one more.
    QList<PlatformDevice> devices;
    // The conversation as protocol lines.
    QList<QByteArray> lines;
    CreditsMeter::State credits = CreditsMeter::State::plenty;
    // The card's menu offers the agent's files.
    bool files = false;
    // The time the conversation is drawn at; none draws it at the real time.
    std::optional<QDateTime> clock;
    // The refusal's reason of a message that could not be sent.
    std::optional<QString> refusal;
    std::optional<QString> draft;
    // The reply box has a dictation owner, listens at this level, draws its microphone
    // hovered.
    bool dictation = false;
    std::optional<double> listening;
    bool micHovered = false;
};

// The card states, in the order they are listed for people.
[[nodiscard]] const QStringList &cardStates();
// Every state the lane draws for people to look at: its exact names, each card state after
// "card-", two zooms and the rail's variants, in that order.
[[nodiscard]] const QStringList &states();
// The facts of card state `name` (exact, letter case included), the few that read the real
// clock judged at `now`; none for a name no card scene has.
[[nodiscard]] std::optional<CardScene> cardScene(const QString &name, const QDateTime &now);

// False when `arguments` (the whole vector, program first) are no board render; otherwise
// draws the scene its state names (or the placeholder) and answers true once written. A file
// that cannot be written ends the process through LaunchRender::fail.
bool render(const QStringList &arguments);

} // namespace BoardRenders
} // namespace quenby
