#include "Onboarding/FirstRunDictationPanel.h"

#include "FirstRunFixture.h"
#include "Dictation/Shortcut.h"
#include "Settings/SettingsRow.h"
#include "Settings/SettingsTab.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitCheck.h"
#include "Support/WidgetProbe.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

struct DictationPanelWorld : FirstRunWorld
{
    bool wanted = false;
    int finishes = 0;

    std::unique_ptr<FirstRunDictationPanel> panel(OnboardingTour::Mode mode)
    {
        auto made = std::make_unique<FirstRunDictationPanel>(FirstRunDictationPanel::Props {
            .mode = mode,
            .state = state.get(),
            .workspace = &workspace,
            .wantsDictation = { .get = [this] { return wanted; }, .set = [this](const bool &on) { wanted = on; } },
            .finish = [this] { ++finishes; },
        });
        layOut(*made, 544);
        return made;
    }
};

QString dictationCardText(const QWidget &root, const QString &identifier)
{
    const QWidget *card = byIdentifier(root, identifier);
    const QLabel *label = card ? card->findChild<QLabel *>() : nullptr;
    return label ? label->text() : QString();
}

} // namespace

TEST(FirstRunDictationPanelTest, InstructionFollowsThePreferencesAsTheyChange)
{
    DictationPanelWorld world;
    world.preferences->setActivation(ActivationMode::toggle);
    world.preferences->setAutoPaste(true);
    const auto panel = world.panel(OnboardingTour::Mode::replay);
    const QString shortcut = world.preferences->shortcut().display();
    EXPECT_EQ(dictationCardText(*panel, u"first-run-dictation-gesture"_s),
        u"Press "_s + shortcut + u", speak, then press it again: the text is typed where your cursor is."_s);
    world.preferences->setActivation(ActivationMode::hold);
    world.preferences->setAutoPaste(false);
    EXPECT_EQ(dictationCardText(*panel, u"first-run-dictation-gesture"_s),
        u"Hold "_s + shortcut + u" and speak. Let go, and the text is copied, ready to paste."_s);
    world.preferences->setShortcut(Shortcut::previousDefault());
    EXPECT_TRUE(
        dictationCardText(*panel, u"first-run-dictation-gesture"_s).contains(Shortcut::previousDefault().display()));
}

TEST(FirstRunDictationPanelTest, FirstRunAnswerShowsTheShortcutOnlyWhenWanted)
{
    DictationPanelWorld world;
    const auto panel = world.panel(OnboardingTour::Mode::firstRun);
    auto *check = byIdentifier<KitCheck>(*panel, u"first-run-dictation"_s);
    auto *shortcut = byIdentifier<KitButton>(*panel, u"first-run-shortcut"_s);
    ASSERT_NE(check, nullptr);
    ASSERT_NE(shortcut, nullptr);
    EXPECT_EQ(check->text(), u"Turn on dictation"_s);
    EXPECT_FALSE(shownIn(*panel, shortcut));
    const auto offLine = [&] {
        for (QLabel *label : panel->findChildren<QLabel *>())
            if (label->text().startsWith(u"Off until"_s))
                return label;
        return static_cast<QLabel *>(nullptr);
    }();
    ASSERT_NE(offLine, nullptr);
    EXPECT_EQ(offLine->text(), u"Off until you turn it on: the shortcut works across your whole computer."_s);
    EXPECT_TRUE(shownIn(*panel, offLine));

    check->click();
    EXPECT_TRUE(world.wanted);
    EXPECT_TRUE(shownIn(*panel, shortcut));
    EXPECT_FALSE(shownIn(*panel, offLine));
    EXPECT_EQ(shortcut->props().title, world.preferences->shortcut().display());
    EXPECT_EQ(byIdentifier(*panel, u"first-run-dictation-settings"_s), nullptr) << "no replay row in a first run";
}

TEST(FirstRunDictationPanelTest, TheShortcutButtonStartsAndCancelsACapture)
{
    DictationPanelWorld world;
    world.state->resolveFirstRun(true, std::nullopt);
    world.wanted = true;
    const auto panel = world.panel(OnboardingTour::Mode::firstRun);
    auto *shortcut = byIdentifier<KitButton>(*panel, u"first-run-shortcut"_s);
    ASSERT_NE(shortcut, nullptr);
    ASSERT_TRUE(world.hotKey.registered.has_value());
    const quint64 generation = world.state->shortcutGeneration();

    shortcut->click();
    EXPECT_TRUE(world.state->shortcutRecording());
    EXPECT_EQ(world.state->shortcutGeneration(), generation + 1);
    EXPECT_FALSE(world.hotKey.registered.has_value()) << "the old shortcut cannot fire while keys are pressed";
    EXPECT_EQ(shortcut->props().title, u"Cancel"_s);

    shortcut->click();
    EXPECT_FALSE(world.state->shortcutRecording());
    EXPECT_EQ(world.hotKey.registered, world.preferences->shortcut());
    EXPECT_EQ(shortcut->props().title, world.preferences->shortcut().display());
}

TEST(FirstRunDictationPanelTest, WhileRecordingTheKeysPressedBecomeTheShortcut)
{
    DictationPanelWorld world;
    world.state->resolveFirstRun(true, std::nullopt);
    world.wanted = true;
    const auto panel = world.panel(OnboardingTour::Mode::firstRun);
    auto *shortcut = byIdentifier<KitButton>(*panel, u"first-run-shortcut"_s);
    ASSERT_NE(shortcut, nullptr);
    shortcut->click();
    ASSERT_TRUE(world.state->shortcutRecording());
    QTest::keyClick(shortcut, Qt::Key_D, Qt::ControlModifier | Qt::AltModifier);
    const Shortcut expected = Shortcut::keys(2, Shortcut::control | Shortcut::option, u"D"_s);
    EXPECT_EQ(world.preferences->shortcut(), expected);
    EXPECT_FALSE(world.state->shortcutRecording());
    EXPECT_EQ(world.hotKey.registered, expected);
    EXPECT_EQ(shortcut->props().title, u"Ctrl+Alt+D"_s);
}

TEST(FirstRunDictationPanelTest, TurningTheAnswerOffDuringACaptureKeepsTheCapture)
{
    DictationPanelWorld world;
    world.wanted = true;
    const auto panel = world.panel(OnboardingTour::Mode::firstRun);
    byIdentifier<KitButton>(*panel, u"first-run-shortcut"_s)->click();
    byIdentifier<KitCheck>(*panel, u"first-run-dictation"_s)->click();
    EXPECT_FALSE(world.wanted);
    EXPECT_FALSE(shownIn(*panel, byIdentifier(*panel, u"first-run-shortcut"_s)));
    EXPECT_TRUE(world.state->shortcutRecording());
}

TEST(FirstRunDictationPanelTest, ReplaySaysWhetherDictationIsOnAndLeadsToItsSettings)
{
    DictationPanelWorld world;
    world.workspace.setActivePopover(WorkspacePopover::profile);
    const auto panel = world.panel(OnboardingTour::Mode::replay);
    EXPECT_EQ(byIdentifier(*panel, u"first-run-dictation"_s), nullptr);
    EXPECT_EQ(byIdentifier(*panel, u"first-run-shortcut"_s), nullptr);
    auto *row = panel->findChild<SettingsRow *>();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->props().title, u"Dictation is on"_s);
    EXPECT_EQ(row->props().detail,
        u"The shortcut, how it starts and where the text goes are in Settings \u2192 Dictation."_s);
    world.preferences->setDictationEnabled(false);
    EXPECT_EQ(row->props().title, u"Dictation is off"_s);

    byIdentifier<QAbstractButton>(*panel, u"first-run-dictation-settings"_s)->click();
    EXPECT_EQ(world.finishes, 1);
    EXPECT_EQ(world.state->settingsTab(), SettingsTab::dictation);
    EXPECT_FALSE(world.workspace.activePopover().has_value());
    EXPECT_EQ(world.settingsOpened, 1);
}

TEST(FirstRunDictationPanelTest, SettingsButtonInARenderStillOpensTheDictationTab)
{
    FirstRunWorld world;
    world.workspace.setShowTour(true);
    world.workspace.setActivePopover(std::nullopt);
    const auto sheet = world.sheet(OnboardingTour(OnboardingTour::Mode::replay, OnboardingTour::Step::dictation), true);
    layOut(*sheet, 600);
    byIdentifier<QAbstractButton>(*sheet, u"first-run-dictation-settings"_s)->click();
    EXPECT_TRUE(world.workspace.showTour()) << "finishing does nothing in a render";
    EXPECT_FALSE(sheet->answered());
    EXPECT_EQ(world.state->settingsTab(), SettingsTab::dictation);
    EXPECT_EQ(world.settingsOpened, 1);
}
