#pragma once

#include "Shell/Renders/LaunchRenderRequest.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSizeF>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace quenby {

class AppShell;
class PlatformModel;
class ThisMacModel;
enum class SettingsTab;
struct AppSection;

// The design renders' one way of drawing: every render draws through the same steps (host and
// settle, capture, encode, write), so the same view gives the same pixels whichever render
// asks. The request each render reads from its flag is in LaunchRenderRequest.h.
namespace LaunchRender {

// The full-window size when the environment names none or names a bad one.
inline constexpr QSizeF defaultWindow { 1440, 900 };
// The longest side a render takes, in points: anything larger asks for an image no memory
// holds.
inline constexpr double largestSide = 10000;
// The pixels a render writes for each point.
inline constexpr qreal pixelRatio = 2;

// The window size `text` names: its pieces between lower-case "x"s read as numbers, pieces
// that are not numbers skipped. Exactly two numbers, each finite, above 0 and at most
// `largestSide`, are the width and height; anything else gives `defaultWindow`.
[[nodiscard]] QSizeF windowFrom(const QString &text);
// The window size of full-window renders from LARKWELL_RENDER_WINDOW, read on first use and
// kept for the life of the process.
[[nodiscard]] QSizeF window();

// The size `root` is drawn at when no size is given: its size hint within its bounds; a root
// that fixes its width gets that width, and the height that width needs when its height
// follows its width.
[[nodiscard]] QSize fittingSize(const QWidget &root);

// Hosts `root` (a widget without a parent) as a frameless window off every screen, at `size`
// or its fitting size (also for a size no window can have: not finite, not above 0 or above
// `largestSide`), shows it and lets the event loop run for `settle` so what it shows
// loads and its animations end; then the work it posted is done and its layouts activated.
void show(QWidget &root, std::optional<QSizeF> size, std::chrono::milliseconds settle);

// What the hosted `root` shows, drawn at `ratio` pixels a point over `fill`; with
// `windowGround` false the window's own ground is left out (a piece of a translucent window
// keeps what lies around its shape clear). A null image when no picture could be made.
[[nodiscard]] QImage capture(
    QWidget &root, qreal ratio = pixelRatio, bool windowGround = true, const QColor &fill = Qt::transparent);

// `show` then `capture` at `pixelRatio`: the image step every render shares.
[[nodiscard]] QImage image(QWidget &root, std::optional<QSizeF> size, std::chrono::milliseconds settle);

// The picture as PNG bytes; none when it is null or cannot be encoded.
[[nodiscard]] std::optional<QByteArray> encode(const QImage &picture);
// Writes `png` to `path` atomically, replacing a file there but refusing a link planted at
// `path`; the error's description when it cannot, none when written.
[[nodiscard]] std::optional<QString> save(const QByteArray &png, const QString &path);
// Encodes and saves the picture; the reason it could not ("no bitmap", "no PNG" or the
// writing error's description), none when written.
[[nodiscard]] std::optional<QString> writeFile(const QImage &picture, const QString &path);

// "Launch render <name> failed: <reason>" and a line feed.
[[nodiscard]] QString failureLine(const Request &request, const QString &reason);
// Writes the failure line on standard error and ends the process with exit status 1.
[[noreturn]] void fail(const Request &request, const QString &reason);

// Draws `root` in the request's light or dark look (its text and accent colours set on it)
// at `size` or its fitting size, after `settle`, and writes the PNG to the request's file.
// True once written; any failure ends the process through `fail`.
bool write(QWidget &root, const Request &request, std::optional<QSizeF> size,
    std::chrono::milliseconds settle = std::chrono::milliseconds(600));

// The settle of the quiet writer, and its second one at the grown fitting size.
inline constexpr std::chrono::milliseconds quietSettle { 600 };
inline constexpr std::chrono::milliseconds quietRegrowSettle { 300 };

// The quiet sibling of `write` for renders that own their flags and messages: `root` in the
// light or dark look alone (no text or accent colours of its own), at `size`, or at its
// fitting size taken again after the first settle so a view that grew while it loaded is
// drawn whole (settled once more); written to `path`. Any failure ends the process with exit
// status 1 and prints nothing.
void writeQuietly(QWidget &root, std::optional<QSizeF> size, bool dark, const QString &path);

// The settle of full-window renders: long enough for the pages to load what they show.
inline constexpr std::chrono::milliseconds windowSettle { 600 };

// Draws the whole signed-in window (SampleShell) over `platform` and `thisMac` (null: the
// shared one) on `section`, in the request's look, and writes it at `size` after
// `windowSettle`. The account shows the sample person with `plan` (the account's plan JSON;
// one that does not decode leaves no plan); `settingsTab` is the Settings tab shown;
// Accessibility and the microphone show as granted or missing from `permissions`;
// `configure` puts the shell into its scene before the window is made. The dictation owner
// is shut down before it returns. The writer's answer: true once written.
bool shell(const Request &request, const AppSection &section, PlatformModel &platform, ThisMacModel *thisMac,
    const QString &plan, std::optional<SettingsTab> settingsTab, QSizeF size, bool permissions,
    const std::function<void(AppShell &)> &configure);

// The placeholder's first line, before the owner's label.
inline constexpr QStringView notDrawnYet = u"Not drawn yet · ";

// The stand-in for a scene its lane does not draw yet, on the window's ground: "Not drawn
// yet · <owner>", the request's name and its look ("dark" or "light"), centred one under
// another.
[[nodiscard]] std::unique_ptr<QWidget> placeholderView(const Request &request, const QString &owner);
// Writes the placeholder at `window()` after `windowSettle`; the writer's answer.
bool placeholder(const Request &request, const QString &owner);

} // namespace LaunchRender
} // namespace quenby
