/*
 * Drives the dictation panel in its two modes: a first run, which asks whether to turn dictation
 * on and lets the shortcut be changed, and a replay, which only reports the setting and leads to
 * Settings. Clicks and key presses go in through the widgets, and the results are read from the
 * preferences, the AppState and the fake hot key as well as from the panel. A capture belongs to
 * the AppState, while the recorder that takes its keys belongs to the panel, and several tests
 * turn on that difference. The last test renders each form and checks that no text is cut.
 */
#include "Onboarding/FirstRunDictationPanel.h"

#include "FirstRunFixture.h"
#include "Dictation/Shortcut.h"
#include "Settings/SettingsRow.h"
#include "Settings/SettingsTab.h"
#include "Settings/ShortcutRecorder.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/Renders/KitCheck.h"
#include "Support/RenderSheet.h"
#include "Support/WidgetProbe.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// Adds the two things the panel asks of its host: somewhere to keep the answer, and a finish
// action, which is counted here.
struct DictationPanelWorld : FirstRunWorld
{
    bool wanted = false;
    int finishes = 0;

    // The callbacks capture this world and the panel holds pointers into it, so the world has to
    // be declared before the panel and stay where it is. The layout at 544 gives the widgets their
    // geometry before a test looks at them.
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

// Text of the first label inside the card. A missing card or label gives an empty string, so a
// comparison fails with a readable message and no null pointer is followed.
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
    // The panel is not made again: the same one has to rewrite its sentence when the preferences
    // change. Activation decides the opening words, and auto-paste decides where the text is said
    // to go.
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
    // The line is looked up by its opening words, and the pointer is kept so that its visibility
    // can be checked again after the click. The cast on the null return gives both returns the one
    // type the lambda needs.
    const auto offLine = [&] {
        for (QLabel *label : panel->findChildren<QLabel *>())
            if (label->text().startsWith(u"Off until"_s))
                return label;
        return static_cast<QLabel *>(nullptr);
    }();
    ASSERT_NE(offLine, nullptr);
    EXPECT_EQ(offLine->text(), u"Off until you turn it on: the shortcut works across your whole computer."_s);
    EXPECT_TRUE(shownIn(*panel, offLine));

    // One click has to store the answer through the set callback and swap the explanatory line for
    // the shortcut button.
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
    // The hot key has to be registered before the capture starts, or finding it unregistered
    // during the capture would prove nothing.
    ASSERT_TRUE(world.hotKey.registered.has_value());
    // Taken before the click, so that the check below shows one click begins exactly one capture.
    const quint64 generation = world.state->shortcutGeneration();

    shortcut->click();
    EXPECT_TRUE(world.state->shortcutRecording());
    EXPECT_EQ(world.state->shortcutGeneration(), generation + 1);
    EXPECT_FALSE(world.hotKey.registered.has_value()) << "the old shortcut cannot fire while keys are pressed";
    EXPECT_EQ(shortcut->props().title, u"Cancel"_s);

    shortcut->click();
    EXPECT_FALSE(world.state->shortcutRecording());
    // Cancelling leaves the preference as it was and registers that same shortcut again.
    EXPECT_EQ(world.hotKey.registered, world.preferences->shortcut());
    EXPECT_EQ(shortcut->props().title, world.preferences->shortcut().display());
}

TEST(FirstRunDictationPanelTest, WhileRecordingTheKeysPressedBecomeTheShortcutOrAreRefused)
{
    // What the next keys do to a capture started from the card, the old shortcut being Alt+Space.
    struct Case
    {
        const char *name;
        // Sends the keys to the widget it is given, which here is the shortcut button.
        std::function<void(QWidget &)> press;
        // The shortcut stored afterwards; empty when the old one has to stay.
        std::optional<Shortcut> taken;
        bool stillRecording;
        // Whether the state holds an error once the keys have been pressed.
        bool refused;
    };
    // The outcomes differ in how the capture ends. A combination or a tapped modifier is stored
    // and ends it, a key with Shift alone sets an error and leaves it running for another try, and
    // Escape ends it with no error and no change. Control and Alt on the Qt side are control and
    // option in a Shortcut.
    const Case cases[] = {
        { "a combination", [](QWidget &at) { QTest::keyClick(&at, Qt::Key_D, Qt::ControlModifier | Qt::AltModifier); },
            Shortcut::keys(2, Shortcut::control | Shortcut::option, u"D"_s), false, false },
        { "a lone modifier tapped",
            [](QWidget &at) {
                // A tap is a press and a release with no other key between them. Qt::Key_Alt does
                // not say which side was pressed, and the shortcut stored for it is the left one.
                QTest::keyPress(&at, Qt::Key_Alt);
                QTest::keyRelease(&at, Qt::Key_Alt, Qt::AltModifier);
            },
            Shortcut::lone(ModifierKey::leftOption), false, false },
        { "a key with Shift alone", [](QWidget &at) { QTest::keyClick(&at, Qt::Key_K, Qt::ShiftModifier); },
            std::nullopt, true, true },
        { "Escape", [](QWidget &at) { QTest::keyClick(&at, Qt::Key_Escape); }, std::nullopt, false, false },
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        // Each row gets a fresh world, since the refused one ends with an error set and its
        // capture still running.
        DictationPanelWorld world;
        // Set outright, so that the rows expecting no change have a known shortcut to compare
        // with.
        world.preferences->setShortcut(Shortcut::previousDefault());
        world.state->resolveFirstRun(true, std::nullopt);
        world.wanted = true;
        const auto panel = world.panel(OnboardingTour::Mode::firstRun);
        auto *shortcut = byIdentifier<KitButton>(*panel, u"first-run-shortcut"_s);
        ASSERT_NE(shortcut, nullptr);
        shortcut->click();
        ASSERT_TRUE(world.state->shortcutRecording());
        ASSERT_NE(panel->recorder(), nullptr);

        // The keys go to the button and not to the recorder, so the recorder has to pick up keys
        // that arrive at another widget of the panel.
        row.press(*shortcut);
        // A row with no new shortcut expects the old one: Escape gives previousDefault(), the
        // first row Control+Option+D.
        const Shortcut expected = row.taken.value_or(Shortcut::previousDefault());
        EXPECT_EQ(world.preferences->shortcut(), expected);
        EXPECT_EQ(world.state->shortcutRecording(), row.stillRecording);
        EXPECT_EQ(world.state->error().has_value(), row.refused);
        EXPECT_EQ(panel->recorder() != nullptr, row.stillRecording) << "the recorder lives with the recording";
        if (!row.stillRecording) {
            EXPECT_EQ(world.hotKey.registered, expected) << "the shortcut in force is registered again";
            EXPECT_EQ(shortcut->props().title, expected.display());
        } else {
            EXPECT_EQ(shortcut->props().title, u"Cancel"_s);
            EXPECT_FALSE(world.hotKey.registered.has_value());
        }
    }
}

TEST(FirstRunDictationPanelTest, TurningTheAnswerOffDuringACaptureKeepsTheCaptureButTakesNoKeys)
{
    DictationPanelWorld world;
    world.preferences->setShortcut(Shortcut::previousDefault());
    world.wanted = true;
    const auto panel = world.panel(OnboardingTour::Mode::firstRun);
    byIdentifier<KitButton>(*panel, u"first-run-shortcut"_s)->click();
    ASSERT_NE(panel->recorder(), nullptr);
    auto *check = byIdentifier<KitCheck>(*panel, u"first-run-dictation"_s);
    // Turning the answer off hides the button and takes the recorder away, but the AppState goes
    // on recording, so the two have to be checked separately.
    check->click();
    EXPECT_FALSE(world.wanted);
    EXPECT_FALSE(shownIn(*panel, byIdentifier(*panel, u"first-run-shortcut"_s)));
    EXPECT_TRUE(world.state->shortcutRecording());
    EXPECT_EQ(panel->recorder(), nullptr);
    // The same combination is sent twice to the same widget, here without a recorder and below
    // with one, so only the recorder can account for the different outcome.
    QTest::keyClick(check, Qt::Key_D, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(world.preferences->shortcut(), Shortcut::previousDefault()) << "no recorder, no new shortcut";

    // Turned on again, the capture still running shows its button and takes keys.
    check->click();
    ASSERT_NE(panel->recorder(), nullptr);
    QTest::keyClick(check, Qt::Key_D, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(world.preferences->shortcut(), Shortcut::keys(2, Shortcut::control | Shortcut::option, u"D"_s));
}

TEST(FirstRunDictationPanelTest, AReplayHostsNoRecorderEvenWhileACaptureRuns)
{
    DictationPanelWorld world;
    world.preferences->setShortcut(Shortcut::previousDefault());
    const auto panel = world.panel(OnboardingTour::Mode::replay);
    // Started on the state directly, because a replay has no shortcut button to click.
    world.state->beginShortcutRecording();
    EXPECT_EQ(panel->recorder(), nullptr);
    QTest::keyClick(panel.get(), Qt::Key_D, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(world.preferences->shortcut(), Shortcut::previousDefault());
}

TEST(FirstRunDictationPanelTest, ReplaySaysWhetherDictationIsOnAndLeadsToItsSettings)
{
    DictationPanelWorld world;
    // A popover is opened first, so that its closing can be seen once the settings button is
    // pressed.
    world.workspace.setActivePopover(WorkspacePopover::profile);
    const auto panel = world.panel(OnboardingTour::Mode::replay);
    EXPECT_EQ(byIdentifier(*panel, u"first-run-dictation"_s), nullptr);
    EXPECT_EQ(byIdentifier(*panel, u"first-run-shortcut"_s), nullptr);
    auto *row = panel->findChild<SettingsRow *>();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->props().title, u"Dictation is on"_s);
    EXPECT_EQ(row->props().detail,
        u"The shortcut, how it starts and where the text goes are in Settings \u2192 Dictation."_s);
    // The row found above is kept, so its title has to change in place when the preference does.
    world.preferences->setDictationEnabled(false);
    EXPECT_EQ(row->props().title, u"Dictation is off"_s);

    // One press has to finish the tour, choose the dictation tab, close the popover and open
    // Settings, each of them once or for good; the checks below take them in turn.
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
    // The second argument makes the sheet a preview. It is the whole sheet and not the panel
    // alone, because the sheet supplies the finish action that a preview leaves without effect.
    const auto sheet = world.sheet(OnboardingTour(OnboardingTour::Mode::replay, OnboardingTour::Step::dictation), true);
    layOut(*sheet, 600);
    byIdentifier<QAbstractButton>(*sheet, u"first-run-dictation-settings"_s)->click();
    EXPECT_TRUE(world.workspace.showTour()) << "finishing does nothing in a render";
    EXPECT_FALSE(sheet->answered());
    EXPECT_EQ(world.state->settingsTab(), SettingsTab::dictation);
    EXPECT_EQ(world.settingsOpened, 1);
}

TEST(FirstRunDictationPanelTest, RendersEveryFormLightAndDarkNarrowAndWideWithNoTextCut)
{
    // Done before any panel is made, because the measurements below depend on the fonts in use.
    WorkspaceFont::registerUnbundled();
    // In a first run `wanted` decides what the panel shows; in a replay it is `enabled`, which
    // goes into the preferences.
    struct Form
    {
        const char *name;
        OnboardingTour::Mode mode;
        bool wanted;
        bool recording;
        bool enabled;
    };
    // The order matters: panels are matched to forms by index, and the recording form is looked up
    // as number 2 at the end.
    const Form forms[] = {
        { "answer off", OnboardingTour::Mode::firstRun, false, false, true },
        { "answer on", OnboardingTour::Mode::firstRun, true, false, true },
        { "recording a shortcut", OnboardingTour::Mode::firstRun, true, true, true },
        { "replay, dictation on", OnboardingTour::Mode::replay, false, false, true },
        { "replay, dictation off", OnboardingTour::Mode::replay, false, false, false },
    };
    // The panel takes its colours as it is made, as the sheet that rebuilds it on a new
    // appearance does: each look is made in its own appearance.
    const std::pair<int, const char *> widths[] = { { 360, "narrow" }, { 544, "wide" } };
    // Two widths and two appearances make four looks. Each puts the five forms on one sheet and
    // saves it at two pixel ratios, eight images in all.
    for (const auto &[width, label] : widths) {
        for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
            // Holds the appearance for the rest of this pass, so the panels are both made and
            // rendered in it.
            const ScopedAppearance pinned(appearance);
            const QString look
                = QString::fromLatin1(label) + (appearance == Appearance::light ? u"-light"_s : u"-dark"_s);
            // The worlds outlive the sheet that owns their panels.
            std::vector<std::unique_ptr<DictationPanelWorld>> worlds;
            RenderSheet sheet(u"first-run-dictation-panel-"_s + look);
            std::vector<FirstRunDictationPanel *> panels;
            for (const Form &form : forms) {
                // The worlds are held by pointer, so when the vector grows only the pointers move,
                // and the references captured by the callbacks below stay valid.
                auto &world = *worlds.emplace_back(std::make_unique<DictationPanelWorld>());
                world.wanted = form.wanted;
                world.preferences->setDictationEnabled(form.enabled);
                auto *panel = new FirstRunDictationPanel({
                    .mode = form.mode,
                    .state = world.state.get(),
                    .workspace = &world.workspace,
                    .wantsDictation = { .get = [&world] { return world.wanted; },
                        .set = [&world](const bool &on) { world.wanted = on; } },
                });
                // The capture starts after the panel exists, so the panel has to respond to the
                // change and make its recorder then.
                if (form.recording)
                    world.state->beginShortcutRecording();
                panel->setFixedWidth(width);
                sheet.add(QString::fromLatin1(form.name), panel);
                panels.push_back(panel);
            }
            // The wide dark look at ratio 2.0 is saved as first-run-dictation-panel-wide-dark@2x.
            for (const qreal ratio : { 1.0, 2.0 }) {
                RenderSheet::save(
                    sheet.render(appearance, ratio), u"first-run-dictation-panel-%1@%2x"_s.arg(look).arg(int(ratio)));
            }
            for (size_t index = 0; index < panels.size(); ++index) {
                SCOPED_TRACE(look.toStdString() + ", " + forms[index].name);
                FirstRunDictationPanel &panel = *panels[index];
                EXPECT_EQ(panel.recorder() != nullptr, forms[index].recording);
                for (const QLabel *text : panel.findChildren<QLabel *>()) {
                    // isVisibleTo asks whether the label would show if the panel did, so it works
                    // for a panel that is not on the screen. Labels hidden in this form are
                    // skipped, since their geometry says nothing about what is seen.
                    if (!text->isVisibleTo(&panel) || text->text().isEmpty())
                        continue;
                    // A wrapped label's height depends on its width, so it is asked for the height
                    // at the width it got. Text needing 48 pixels in a label 32 high counts as
                    // cut.
                    EXPECT_LE(text->wordWrap() ? text->heightForWidth(text->width()) : text->sizeHint().height(),
                        text->height())
                        << "cut: " << text->text().toStdString();
                    // Labels may sit inside nested widgets, so the right edge is first mapped to
                    // the panel: one that starts at 340 and is 30 wide ends at 370, past a panel
                    // of 360.
                    EXPECT_LE(text->mapTo(&panel, QPoint(text->width(), 0)).x(), panel.width())
                        << "past the edge: " << text->text().toStdString();
                }
            }
            // The recording form says so on its button.
            EXPECT_EQ(byIdentifier<KitButton>(*panels[2], u"first-run-shortcut"_s)->props().title, u"Cancel"_s);
        }
    }
}
