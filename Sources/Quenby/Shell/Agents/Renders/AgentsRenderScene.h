#pragma once

#include <QList>
#include <QSizeF>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace quenby {

class AppShell;
class ConversationStore;
class PlatformModel;
class SampleShell;
class ScopedAppearance;
class ThisMacModel;
struct AppSection;
namespace KitMotion {
class Pin;
}

// One scene of the agents lane, built and not yet drawn: the seeded models it stands on, the
// window or the piece that shows them, and the size it is drawn at. The lane writes it; tests
// lay it out and look inside before anything is written. The look is pinned and every
// animation ends at once for as long as it lives.
class AgentsRenderScene final
{
public:
    explicit AgentsRenderScene(bool dark);
    ~AgentsRenderScene();
    AgentsRenderScene(const AgentsRenderScene &) = delete;
    AgentsRenderScene &operator=(const AgentsRenderScene &) = delete;

    // The window's root, or the piece on its ground; the writer hosts it.
    [[nodiscard]] QWidget &root() const;
    // Shuts the window's dictation owner down; nothing starts again in it.
    void finish();

    // The whole signed-in window over `platform` and `thisMac` on `section`, with the sample
    // person on `plan`, permissions granted and no settings tab; `configure` puts the shell
    // into the scene once its page is set.
    void showShell(bool dark, const AppSection &section, const QString &plan, QSizeF size,
        const std::function<void(AppShell &)> &configure);
    // `view` alone on the window's ground with the lane's margin on every side, at its
    // fitting size.
    void showPiece(QWidget *view);

    // Made first, so they go last: the window and the piece point into them.
    std::unique_ptr<PlatformModel> platform;
    std::unique_ptr<ThisMacModel> thisMac;
    QList<std::shared_ptr<ConversationStore>> stores;
    std::unique_ptr<SampleShell> shell;
    std::unique_ptr<QWidget> piece;
    // None: the view's fitting size.
    std::optional<QSizeF> size;

private:
    std::unique_ptr<ScopedAppearance> m_appearance;
    std::unique_ptr<KitMotion::Pin> m_still;
};

} // namespace quenby
