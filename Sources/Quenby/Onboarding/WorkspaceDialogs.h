#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class QDialog;
class QWidget;

namespace quenby {

class ActionTimer;
class AgentWorkspace;
class AppState;
class Clock;
class DefaultsStore;
class FirstRunView;
class LarkwellAccount;

// Puts the two onboarding sheets on the workspace window: the first-run sheet while the
// workspace's showFirstRun is true and the replay of the tour while showTour is. Each is a
// window-modal sheet of the first-run view's size over a scrim, made afresh every time its
// flag turns true, and closed when the flag turns false. A sheet the system closes (or that
// goes with its window) turns its flag false.
class WorkspaceDialogs final : public QObject
{
    Q_OBJECT

public:
    struct Services
    {
        LarkwellAccount *account = nullptr;
        // The standard store, where the first-run sheet records how it was left.
        std::shared_ptr<DefaultsStore> defaults;
        std::shared_ptr<Clock> clock;
        std::function<std::unique_ptr<ActionTimer>()> makeTimer;
        // Asked when a sheet opens: whether the desktop wants reduced motion.
        std::function<bool()> reduceMotion;
    };

    WorkspaceDialogs(QWidget *window, AgentWorkspace &workspace, AppState &dictation, Services services);
    ~WorkspaceDialogs() override;

    [[nodiscard]] QDialog *firstRunSheet() const;
    [[nodiscard]] QDialog *tourSheet() const;
    [[nodiscard]] FirstRunView *firstRunView() const;
    [[nodiscard]] FirstRunView *tourView() const;
    // The dimming over the window while a sheet is up.
    [[nodiscard]] QWidget *scrim() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Presented
    {
        QPointer<QDialog> sheet;
        QPointer<FirstRunView> view;
    };
    enum class Kind { firstRun, tour };

    void flagChanged(Kind kind, bool shown);
    void present(Kind kind);
    void dismiss(Kind kind);
    void systemClosed(Kind kind);
    void refreshScrim();
    [[nodiscard]] Presented &presented(Kind kind) { return kind == Kind::firstRun ? m_firstRun : m_tour; }

    QPointer<QWidget> m_window;
    AgentWorkspace &m_workspace;
    AppState &m_dictation;
    Services m_services;
    Presented m_firstRun;
    Presented m_tour;
    QPointer<QWidget> m_scrim;
};

} // namespace quenby
