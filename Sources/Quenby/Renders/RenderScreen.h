#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>

#include <memory>
#include <optional>

class QTemporaryFile;

namespace quenby {

// The screen renders draw on: unless QT_QPA_PLATFORM names a platform, the offscreen
// one with a single screen of `points` at `ratio`, so what a view asks of its screen (its
// size, its pixel ratio for icons and cached pictures) is the same on every machine. The
// offscreen plugin reads its screens from a file named in the platform's options; that file is
// private to this process and lives only until the application has read it.
class RenderScreen
{
public:
    static constexpr QSize points { 1920, 1200 };
    static constexpr qreal ratio = 2;

    // Whose platform wins: the caller's (QT_QPA_PLATFORM, when it names one) or this screen's.
    // A self-check that clicks at fixed places takes its own: the bare off-screen platform's
    // small default screen would lay the window out narrower than the check expects. A caller's
    // off-screen platform with options of its own (a configuration file) is still taken, as
    // the caller chose that screen on purpose.
    enum class Platform { callers, own };

    // Made before the application object: the platform is chosen when that is made.
    explicit RenderScreen(Platform platform = Platform::callers);
    ~RenderScreen();
    RenderScreen(const RenderScreen &) = delete;
    RenderScreen &operator=(const RenderScreen &) = delete;

    // Once the application exists: the file goes, and QT_QPA_PLATFORM is as it was, so no
    // program this process starts inherits a platform option naming a file that is gone.
    void applicationMade();

    // The offscreen plugin's configuration of that one screen, as JSON.
    [[nodiscard]] static QByteArray configuration();
    // Why a self-check that takes its own screen cannot run under the caller's
    // QT_QPA_PLATFORM (it names a platform other than the off-screen one); none when it can.
    [[nodiscard]] static std::optional<QString> ownRefusal();

private:
    std::unique_ptr<QTemporaryFile> m_file;
    bool m_platformSet = false;
    // The caller's QT_QPA_PLATFORM, put back once the application exists; none when unset.
    std::optional<QByteArray> m_callers;
};

} // namespace quenby
