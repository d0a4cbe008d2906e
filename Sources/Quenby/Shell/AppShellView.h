#pragma once

#include "Shell/AppShellParts.h"
#include "Shell/NavigationGestures.h"
#include "Shell/SignedInTasks.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace quenby {

class AppShell;
class ShellAccount;
class SignedInShell;

// The root view of the workspace window. While nobody is signed in (and the window asks for
// the signed-out screen) it shows the signed-out page; otherwise the signed-in shell: the
// page column, the sidebar docked beside it or floating over it, the search palette, the
// account panel and the guided tour, with the shell's background tasks and back-and-forward
// gestures, all for exactly as long as someone is signed in. The choice is made again
// whenever the account's user changes.
class AppShellView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int minimumContentWidth = 824;

    struct Inputs
    {
        // The window's navigation model; it carries the workspace, platform, boards and peek.
        AppShell *shell = nullptr;
        // Who is signed in; none means nobody ever is (checks and tests).
        ShellAccount *account = nullptr;
        // True: the signed-out page while nobody is signed in; false: always the shell
        // (previews, renders, checks).
        bool signedOutScreen = true;
        // Opens the settings page; empty asks the workspace to.
        std::function<void()> openSettings;
        // Opens the feedback window for a problem report; empty uses the application's.
        std::function<void()> sendFeedback;
        AppShellParts parts;
        SignedInTasks::Services tasks;
        NavigationGestures::Services gestures;
    };

    explicit AppShellView(Inputs inputs, QWidget *parent = nullptr);
    ~AppShellView() override;

    [[nodiscard]] const Inputs &inputs() const { return m_inputs; }
    // The signed-in shell while it is up; null while the signed-out page shows.
    [[nodiscard]] SignedInShell *signedInShell() const;
    [[nodiscard]] QWidget *signedOutView() const { return m_signedOut; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void choose();
    [[nodiscard]] bool showsSignedOut() const;

    Inputs m_inputs;
    QPointer<SignedInShell> m_signedIn;
    QPointer<QWidget> m_signedOut;
};

} // namespace quenby
