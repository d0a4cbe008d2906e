/*
 * Builds a complete window for tour tests. The constructor first puts the boards, support, status,
 * agents and stored records in place, then fills the view's inputs and builds the view, so the
 * window starts from a finished state. A test then calls show() and moves the tour along through
 * tour() and nextUntil(), reading the public counters and lists for what the tour asked of the
 * app. The view and its callbacks point into this object's members, so those must outlive the
 * view.
 */
#pragma once

#include "Account/AccountProfileView.h"
#include "Account/LarkwellAccount.h"
#include "Account/Renders/AccountMenuRender.h"
#include "Board/PlatformBoard.h"
#include "Lifecycle/FirstLaunch.h"
#include "Platform/PlatformCredential.h"
#include "Shell/AppShellView.h"
#include "Shell/ShellPages.h"
#include "Shell/ShellStandardParts.h"
#include "Shell/SignedInShell.h"
#include "Shell/Tour/GuidedTourOverlay.h"
#include "Support/MemoryDefaultsStore.h"

#include "Quenby/Shell/FakeShellAccount.h"
#include "Quenby/Shell/ShellWindowWorld.h"
#include "Support/VirtualSleep.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

#include <functional>
#include <memory>

namespace quenby::test {

// The whole signed-in window with the real sidebar, title bar, pages and account panel, and
// the guided tour over it on fakes: a memory store for the seen and first-run records, the
// missing-targets wait in virtual time, and recorders of the set-up, microphone, feedback
// and connect-sheet requests.
struct GuidedTourWindow
{
    struct Setup
    {
        // The platform's pages are there.
        bool platform = true;
        // This computer has its sidebar place; `setUp` makes its action "set up".
        bool thisMac = false;
        // Has an effect only together with `thisMac`, because the constructor reads it inside that
        // branch.
        bool setUp = false;
        // A live agent.
        bool agent = false;
        // Someone signed in; none leaves the window without a user.
        std::optional<QString> person = QStringLiteral("person-a");
        // The first-run answer is still pending.
        bool presented = false;
        // The seen record of person-a.
        bool seen = true;
    };

    static PlatformCredential anthropicLogin()
    {
        return PlatformCredential(QStringLiteral("crd-1"), std::nullopt, std::nullopt,
            PlatformCredentialKind::loginFile, QStringLiteral("anthropic"), QStringLiteral("VAULT_KEY"), std::nullopt,
            std::nullopt, std::nullopt, std::optional<bool>(true));
    }

    // Takes the setup by value and uses it only here; later changes go through the public members,
    // such as `world` or `person`.
    explicit GuidedTourWindow(Setup setup, QSize size = QSize(1280, 820))
    {
        world.boards->setBoards({ PlatformBoard(QStringLiteral("brd-1"), QStringLiteral("Launch week")) });
        if (setup.platform)
            world.offer();
        else
            world.context().setSupport(PlatformSupport::absent());
        if (setup.thisMac) {
            ThisMacStatus status;
            status.showsInSidebar = true;
            status.summary = QStringLiteral("Not set up");
            if (setup.setUp) {
                status.action = ThisMacStatus::Action::setUp;
                status.actions = { ThisMacStatus::Action::setUp };
            }
            world.thisMac.setStatus(status);
        }
        if (setup.agent)
            world.context().publishAgents(
                { ShellWindowWorld::agent(QStringLiteral("agt-1"), QStringLiteral("Fix the login redirect")) });
        // Both records are written before the view exists, so the window and the tour find them at
        // their first look at the store.
        if (setup.presented)
            FirstLaunch::markPresented(*defaults);
        // The key is fixed to person-a, whoever signs in. With `person` set to "person-b" and
        // `seen` left true, the store still has no seen record for person-b.
        if (setup.seen)
            defaults->set(GuidedTour::seenKey(QStringLiteral("person-a")), JSONValue(true));
        // Signing in before the view is built makes the user part of the starting state; the
        // window does not go through a change of user.
        if (setup.person)
            person.signIn(*setup.person);

        AppShellView::Inputs inputs;
        inputs.shell = world.shell.get();
        // The shell and the tour take their user from this fake, while the account panel reads the
        // separate sample in `account`. A sign-in on one does not change the other.
        inputs.account = &person;
        inputs.signedOutScreen = false;
        inputs.openSettings = [] {};
        inputs.sendFeedback = [] {};
        ShellStandardParts::fill(
            inputs.parts, { .dictation = world.dictation.get(), .account = account.get(), .crumbs = &world.crumbs });
        inputs.parts.page = [](const AppSection &section, AppShell &shell) { return ShellPages::make(section, shell, {}); };
        inputs.parts.accountPanel
            = [this](std::function<void()> openSettings, std::function<void()> sendFeedback) -> QWidget * {
            return new AccountProfileView(*account, std::move(openSettings), std::move(sendFeedback));
        };
        inputs.parts.tour = [this](AppShell &shell) -> QWidget * {
            return new GuidedTourOverlay({ .shell = &shell,
                .dictation = world.dictation.get(),
                .account = &person,
                .defaults = defaults,
                .sleep = sleeps.sleep(),
                .feedback = [this](FeedbackKind kind) { feedback.append(kind); },
                .connectSheet = [this](ConnectRuntime runtime, std::function<void()> close, QWidget *parent) -> QWidget * {
                    // Records the request and keeps the sheet's close callback, so a test can
                    // close the sheet as its user would. A second request replaces the callback
                    // kept from the first. The label stands in for the real sheet and belongs to
                    // the parent it is given.
                    sheets.append(runtime);
                    closeSheet = std::move(close);
                    auto *sheet = new QLabel(QStringLiteral("connect sheet"), parent);
                    sheet->setObjectName(QStringLiteral("test-connect-sheet"));
                    sheet->show();
                    return sheet;
                },
                .setUpThisMac = [this] { ++setUps; },
                .askMicrophone = [this] { ++microphone; },
                .globeKeyHasOwnAction = [this] { return globeKeyAction; } });
        };
        // The shell's tasks sleep on a clock of their own, so a test that moves the tour's wait
        // forward does not also run these.
        inputs.tasks.sleep = planSleeps.sleep();
        view = std::make_unique<AppShellView>(std::move(inputs));
        view->resize(size);
    }

    // Shown without a screen (renders, plain checks), or shown and active (keys).
    void show(bool active = false)
    {
        // The attribute has to be set before show() to keep the window off the screen.
        if (!active)
            view->setAttribute(Qt::WA_DontShowOnScreen);
        view->show();
        if (active) {
            view->activateWindow();
            (void)QTest::qWaitForWindowActive(view.get());
        }
        settle();
    }

    // Runs several rounds of events, because handling one event can post others, such as a layout
    // or a deferred update, that a later round picks up. It waits for no real time.
    static void settle()
    {
        for (int i = 0; i < 6; ++i)
            QApplication::processEvents();
    }

    // Looks the overlay up afresh on each call, so it follows a shell that was replaced. Null when
    // nobody has a signed-in shell or the shell has no overlay.
    [[nodiscard]] GuidedTourOverlay *tour() const
    {
        SignedInShell *shell = view->signedInShell();
        return shell ? shell->findChild<GuidedTourOverlay *>() : nullptr;
    }

    // The step's counter as shown, "03 / 13".
    [[nodiscard]] QString counter() const
    {
        GuidedTourOverlay *layer = tour();
        QWidget *panel = layer ? layer->panel() : nullptr;
        if (!panel)
            return {};
        const auto *number = panel->findChild<QLabel *>(QStringLiteral("guided-tour-number"));
        // The text is read from the accessible name of the number label's parent, where the whole
        // counter is kept. Without an overlay, a panel or the label the result is empty.
        return number ? number->parentWidget()->accessibleName() : QString();
    }

    // Moves a running tour on to `step` with its Next button's action.
    void nextUntil(GuidedTourStep step)
    {
        // Needs an overlay to be there already. The loop ends at the wanted step, when the tour
        // ends, or after 16 moves, so a step that never comes cannot hang the test; the caller
        // should check where the tour stopped.
        GuidedTourOverlay *layer = tour();
        for (int i = 0; i < 16 && layer->tour() && layer->tour()->step() != step; ++i) {
            layer->next();
            settle();
        }
    }

    std::shared_ptr<MemoryDefaultsStore> defaults = std::make_shared<MemoryDefaultsStore>();
    ShellWindowWorld world;
    VirtualSleep sleeps;
    VirtualSleep planSleeps;
    FakeShellAccount person;
    std::unique_ptr<LarkwellAccount> account = AccountMenuRender::sampleAccount(AccountMenuSample::signedInFree);
    int setUps = 0;
    int microphone = 0;
    bool globeKeyAction = false;
    QList<FeedbackKind> feedback;
    QList<ConnectRuntime> sheets;
    std::function<void()> closeSheet;
    // Declared last so that it is destroyed first: its callbacks capture this object, and its
    // inputs point at `world`, `person` and `account`, which must still be alive then.
    std::unique_ptr<AppShellView> view;
};

} // namespace quenby::test
