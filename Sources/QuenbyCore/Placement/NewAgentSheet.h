#pragma once

#include "Placement/NewAgentLocation.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>
#include <utility>

class QDateTime;

namespace quenby {

class BoardsSupport;
struct CreditsMeter;
struct PlatformAgent;
struct PlatformDevice;

// What the new-agent sheet shows: a card per place (this computer, the account's other
// computers, the cloud), the folder field's label and hints, the line under the places, the
// board picker, the title and the start button. The places come from NewAgentLocation; the
// sheet sends the chosen one back through it. Pure rules over values; none fails.
namespace NewAgentSheet {

// Where the sheet was opened from.
class Mode
{
public:
    enum class Kind { board, anywhere };

    // From a board: the new agent goes onto it.
    [[nodiscard]] static Mode board(QString id, QString name) { return Mode(Kind::board, std::move(id), std::move(name)); }
    // From elsewhere: the person picks a board or none.
    [[nodiscard]] static Mode anywhere() { return Mode(Kind::anywhere, {}, {}); }

    [[nodiscard]] Kind kind() const { return m_kind; }
    // The board's id and name; absent unless opened from a board.
    [[nodiscard]] std::optional<QString> boardID() const;
    [[nodiscard]] std::optional<QString> boardName() const;

    friend bool operator==(const Mode &, const Mode &) = default;

private:
    Mode(Kind kind, QString id, QString name)
        : m_kind(kind)
        , m_id(std::move(id))
        , m_name(std::move(name))
    { }

    Kind m_kind;
    QString m_id;
    QString m_name;
};

// One place card; identified by its choice.
struct Card
{
    // The small tag on a card.
    enum class Badge { thisMac, online, offline };

    NewAgentLocation::Choice choice = NewAgentLocation::Choice::cloud();
    QString title;
    bool isCloud = false;
    // The line under the title.
    QString detail;
    std::optional<Badge> badge;
    // The place cannot be chosen now.
    bool disabled = false;
    // The card offers to set this computer up.
    bool setUp = false;
    // This computer is being prepared; the card shows progress.
    bool settingUp = false;
    // Preparation progress, from 0 to 1.
    std::optional<double> progress;

    [[nodiscard]] const NewAgentLocation::Choice &id() const { return choice; }

    friend bool operator==(const Card &, const Card &) = default;
};

// One entry of the board picker: no id for "not on a board".
struct BoardChoice
{
    std::optional<QString> id;
    QString name;

    friend bool operator==(const BoardChoice &, const BoardChoice &) = default;
};

// The sheet's fixed texts.
namespace Fixed {
inline constexpr QStringView title = u"New agent";
inline constexpr QStringView movable = u"You can move it either way later.";
inline constexpr QStringView folderHint
    = u"It works in this folder itself; nothing is copied. Without one it gets its own copy to work in.";
inline constexpr QStringView readOnly = u"Only let it read this folder";
inline constexpr QStringView noFolder = u"No folder: it gets its own copy";
inline constexpr QStringView noBoard = u"Not on a board";
} // namespace Fixed

// This computer first (when offered), then the other computers that can be chosen, then those
// that cannot, each in the options' order, then the cloud. `thisMacName` titles this
// computer's card; running agents are counted from `agents`; "last seen" is measured to `now`.
[[nodiscard]] QList<Card> cards(const QList<NewAgentLocation::Option> &options,
    const std::optional<QString> &thisMacName, const QList<PlatformDevice> &devices,
    const QList<PlatformAgent> &agents, const QDateTime &now);

[[nodiscard]] QString badgeWords(Card::Badge badge);

// Whether a computer other than this one is among the places.
[[nodiscard]] bool listed(const QList<NewAgentLocation::Option> &options);

// The hint about the files a cloud agent starts with; `repository` when one can be chosen.
[[nodiscard]] QString cloudFiles(bool repository);

[[nodiscard]] QString folderHint(bool readOnly);

// The folder field's label; none for the cloud, which has no folder field.
[[nodiscard]] std::optional<QString> folderLabel(const NewAgentLocation::Choice &choice,
    const std::optional<QString> &thisDevice, const QList<PlatformDevice> &devices);

// The line under the places; for the cloud the credits meter's sheet line, which may be
// absent. The mode does not change it.
[[nodiscard]] std::optional<QString> footer(const Mode &mode, const NewAgentLocation::Choice &choice,
    const std::optional<QString> &thisDevice, const CreditsMeter &credits);

// The start button's title; the mode does not change it.
[[nodiscard]] QString button(const Mode &mode, bool working);

// "Not on a board" and then every board in order; none unless the boards are known.
[[nodiscard]] std::optional<QList<BoardChoice>> boardChoices(const BoardsSupport &boards);

// The board to launch onto: the mode's board when opened from one, else `picked`, and only
// when that board is among the known boards.
[[nodiscard]] std::optional<QString> board(
    const std::optional<QString> &picked, const Mode &mode, const BoardsSupport &boards);

} // namespace NewAgentSheet
} // namespace quenby
