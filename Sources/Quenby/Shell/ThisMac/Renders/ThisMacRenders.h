#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <memory>
#include <optional>

namespace quenby {

class PlatformModel;
class SampleShell;
class ThisMacModel;

namespace LaunchRender {
struct Request;
}

// The This Computer page and its pieces drawn to PNG files from the This Computer samples,
// for design review. Two families of runs are its own: the "mac" lane of the launch renders
// (the whole window on the This Computer page, through the launch writer), and five flags of
// the shell renders, "--render-shell-platform-" and a piece, each followed by one PNG path
// (the whole window on the This Computer or Credentials page, the folder confirmation, the
// folder question's read-only accessory and the add-credential sheet), written by a writer of
// its own whose failures read "This Mac render failed: " and the reason.
//
// Main thread only; a QApplication must exist. The shared account keeps the sample person.
namespace ThisMacRenders {

inline constexpr QStringView lane = u"mac";
inline constexpr QStringView failurePrefix = u"This Mac render failed: ";

enum class Piece { folderConfirm, folder, credentialsLocalAdd, credentialsLocal, thisMac };
struct PieceFlag
{
    QStringView prefix;
    Piece piece;
};
// Tested in this order, first match wins: each longer flag comes before its own prefix.
inline constexpr std::array<PieceFlag, 5> pieceFlags { {
    { u"--render-shell-platform-folder-confirm", Piece::folderConfirm },
    { u"--render-shell-platform-folder", Piece::folder },
    { u"--render-shell-platform-credentials-local-add", Piece::credentialsLocalAdd },
    { u"--render-shell-platform-credentials-local", Piece::credentialsLocal },
    { u"--render-shell-platform-this-mac", Piece::thisMac },
} };

// The piece `flag` begins with; none for any other flag.
[[nodiscard]] std::optional<Piece> pieceOf(const QString &flag);

// The platform the This Computer window is drawn over: the account's whole fleet when the flag
// names "-devices" (tested first), no agents and no devices for "-commands", else the general
// samples.
enum class Fleet { devices, commands, general };
[[nodiscard]] Fleet fleetOf(const QString &flag);

// Whether `arguments` (the whole vector, program first) are one of the five flags with exactly
// one PNG path. Decided from the arguments alone.
[[nodiscard]] bool claimsPiece(const QStringList &arguments);

// The lane's window: the This Computer page of the sample named by `flag` (the whole flag),
// its disconnect question open exactly for the state "disconnect", over a platform with no
// agents and no devices. The shell goes before the models it shows.
struct LaneScene
{
    std::unique_ptr<ThisMacModel> thisMac;
    std::unique_ptr<PlatformModel> platform;
    std::unique_ptr<SampleShell> shell;
    LaneScene();
    LaneScene(LaneScene &&) noexcept;
    ~LaneScene();
};
[[nodiscard]] LaneScene laneScene(const LaunchRender::Request &request, const QString &flag);

// False, with nothing touched, when `arguments` are neither a "mac" lane request nor one of
// the five flags with its path; otherwise draws and writes it and answers true. Any failure
// after the claim ends the process with status 1.
bool render(const QStringList &arguments);

} // namespace ThisMacRenders
} // namespace quenby
