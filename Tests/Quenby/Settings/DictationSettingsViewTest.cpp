/*
 * Drives the dictation settings page off screen over an AppState and Preferences of its own, with
 * fixed microphones and recorded program launches in place of the machine's. A DictationPageWorld
 * holds these together: a test fills in its fields, calls show(), then acts on a control, the
 * preferences or the state and checks that the others followed. Because the page and the state
 * call back into the world's fields, the world has to outlive them. The last test goes through the
 * whole SettingsView instead and saves an image of each look.
 */
#include "Settings/DictationSettingsView.h"

#include "Account/LarkwellAccount.h"
#include "Account/Renders/AccountMenuRender.h"
#include "Design/ScopedAppearance.h"
#include "Design/WorkspaceFont.h"
#include "Dictation/AppState.h"
#include "Dictation/Capture/MicrophoneStatus.h"
#include "Dictation/Preferences.h"
#include "Fakes/Dictation/FakeDictationRig.h"
#include "Settings/DictationSettingsWords.h"
#include "Settings/SettingsNote.h"
#include "Settings/SettingsRow.h"
#include "Settings/SettingsToggle.h"
#include "Settings/SettingsView.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitToggle.h"
#include "Support/RenderSheet.h"
#include "Support/RunTask.h"
#include "Support/WidgetProbe.h"

#include <QLineEdit>
#include <QTest>
#include <QUuid>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;
using namespace quenby::test;

namespace quenby {
namespace {

namespace DictationPageTestWords = DictationSettingsWords;

// Leaves isBuiltIn and blockedByLid at their defaults, so an input made here is not blocked by the
// lid until a caller marks it as built in.
MicrophoneStatus input(const QString &name, const QString &uid, quint32 id)
{
    return { .name = name, .deviceID = id, .uid = uid };
}

// The owner's microphone queries answered from fixed values, as the sound server would.
struct FixedMicrophones
{
    // Order matters: the first entry stands for the system default, since current() returns it
    // when asked with an empty UID.
    QList<MicrophoneStatus> present;
    bool lidClosed = false;
    // Counts reads of the list of inputs; a call to current() does not add to it.
    int reads = 0;

    MicrophoneStatus current(const QString &uid) const
    {
        // Iterates by value, so setting blockedByLid below changes the copy that is returned and
        // not the stored list.
        for (MicrophoneStatus microphone : present) {
            // An empty UID matches at once. With the inputs of closeTheLid(), "" returns the
            // built-in one, blocked, while "alsa_input.usb" passes over it and returns the USB
            // one, not blocked.
            if (uid.isEmpty() || microphone.uid == uid) {
                microphone.blockedByLid = lidClosed && microphone.isBuiltIn;
                return microphone;
            }
        }
        // Reached with an empty UID just when nothing is connected, and with a stored UID when no
        // present input has it. The name alone tells the two apart.
        return { .name
            = (uid.isEmpty() ? MicrophoneStatus::noInputDevice : MicrophoneStatus::selectedDisconnected).toString() };
    }
};

// Member order carries the lifetimes: members are destroyed in reverse, so the page goes first,
// then the state it refers to, then the preferences both use. The callbacks capture `this`, so a
// world must stay where it was built.
struct DictationPageWorld
{
    Preferences preferences;
    test::FakeDictationRig rig;
    std::unique_ptr<AppState> state;
    FixedMicrophones microphones;
    QStringList installed;
    // One entry for each launch: the program's path first, then its arguments.
    QList<QStringList> launched;
    std::unique_ptr<DictationSettingsView> page;

    DictationPageWorld()
    {
        AppState::Options options { .preferences = &preferences };
        // The rig has to fill in the options before they are moved into the state on the next
        // line.
        rig.apply(options);
        state = std::make_unique<AppState>(std::move(options));
        // Both queries read `microphones` when they are called, so a test may change the inputs
        // after the state has been built.
        state->setMicrophoneQueries({ [this] {
                                         ++microphones.reads;
                                         return microphones.present;
                                     },
            [this](const QString &uid) { return microphones.current(uid); } });
    }

    // The built-in input (blocked while the lid is closed) and a USB one, the lid closed.
    void closeTheLid()
    {
        MicrophoneStatus builtIn = input(u"Built-in Audio"_s, u"alsa_input.pci"_s, 1);
        builtIn.isBuiltIn = true;
        // The built-in input comes first and so acts as the system default: with no stored choice,
        // the chosen input is the blocked one.
        microphones.present = { builtIn, input(u"USB Mic"_s, u"alsa_input.usb"_s, 2) };
        microphones.lidClosed = true;
    }

    DictationSettingsView &show()
    {
        // Replaces an earlier page, so a reference returned before is no longer valid.
        // Preferences, inputs and installed programs that the page should open with are set before
        // this call.
        page = std::make_unique<DictationSettingsView>(*state, preferences,
            DictationSettingsView::Services { .findProgram =
                                                  [this](const QString &program) {
                                                      // An empty path means not installed; otherwise
                                                      // "pavucontrol" becomes "/usr/bin/pavucontrol",
                                                      // whatever the machine running the test has.
                                                      return installed.contains(program) ? u"/usr/bin/"_s + program
                                                                                         : QString();
                                                  },
                .launch =
                    [this](const QString &program, const QStringList &arguments) {
                        // Nothing is started: the command is noted down and reported as a success.
                        launched.append(QStringList { program } + arguments);
                        return true;
                    } });
        // Has to be set before show(). The widget then counts as visible and is laid out, which
        // the visibility checks rely on, without a window appearing on the display.
        page->setAttribute(Qt::WA_DontShowOnScreen);
        page->resize(720, 1200);
        page->show();
        return *page;
    }
};

// Calls the static microphoneOptions, so no page is needed. The default comes first with an empty
// value, the connected inputs follow in their own order, and a last entry is added when the stored
// UID belongs to none of them.
TEST(DictationSettingsViewTest, TheMicrophoneMenuOffersTheDefaultThePresentInputsAndADisconnectedChoice)
{
    const QList<MicrophoneStatus> present { input(u"Desk Mic"_s, u"alsa_input.desk"_s, 3),
        input(u"Headset"_s, u"bluez_input.headset"_s, 5), input(u"Nameless"_s, QString(), 7) };
    struct Case
    {
        const char *name;
        QList<MicrophoneStatus> microphones;
        // Empty stands for no stored choice. That is the default itself, so it adds no
        // disconnected entry.
        QString chosen;
        QStringList labels;
        QVariantList values;
    };
    const Case cases[] = {
        { "nothing connected, nothing stored", {}, QString(), { u"System default"_s }, { QString() } },
        { "an unplugged choice with nothing connected", {}, u"alsa_input.gone"_s,
            { u"System default"_s, u"Disconnected microphone"_s }, { QString(), u"alsa_input.gone"_s } },
        { "a present choice", present, u"alsa_input.desk"_s,
            { u"System default"_s, u"Desk Mic"_s, u"Headset"_s, u"Nameless"_s },
            { QString(), u"alsa_input.desk"_s, u"bluez_input.headset"_s, QString() } },
        // The device without a UID shares the default's value.
        { "an unplugged choice among present ones", present, u"alsa_input.gone"_s,
            { u"System default"_s, u"Desk Mic"_s, u"Headset"_s, u"Nameless"_s, u"Disconnected microphone"_s },
            { QString(), u"alsa_input.desk"_s, u"bluez_input.headset"_s, QString(), u"alsa_input.gone"_s } },
    };
    for (const Case &menu : cases) {
        SCOPED_TRACE(menu.name);
        const QList<SettingsMenuPicker::Option> options
            = DictationSettingsView::microphoneOptions(menu.microphones, menu.chosen);
        // Labels and values are gathered into separate lists so that their order and number are
        // compared too, and a failure shows which of the two differs.
        QStringList labels;
        QVariantList values;
        for (const SettingsMenuPicker::Option &option : options) {
            labels.append(option.label);
            values.append(option.value);
        }
        EXPECT_EQ(labels, menu.labels);
        EXPECT_EQ(values, menu.values);
    }
}

// A stored microphone that is unplugged must not be dropped for the default: opening the page
// leaves the stored UID alone, and it changes when the user picks another input.
TEST(DictationSettingsViewTest, AStoredUnpluggedMicrophoneStaysChosenAsDisconnected)
{
    DictationPageWorld world;
    world.microphones.present = { input(u"Desk Mic"_s, u"alsa_input.desk"_s, 3) };
    world.preferences.setMicrophoneUID(u"alsa_input.gone"_s);
    DictationSettingsView &page = world.show();
    // Showing the page read the inputs and the chosen one's status.
    EXPECT_GE(world.microphones.reads, 1);
    // The stored UID matches no present input, so FixedMicrophones::current() answers with the
    // disconnected name and not with Desk Mic.
    EXPECT_EQ(world.state->microphoneStatus().name, MicrophoneStatus::selectedDisconnected.toString());
    const SettingsMenuPicker::Props &menu = page.microphonePicker()->pickerProps();
    EXPECT_EQ(SettingsMenuPicker::currentLabel(menu.options, menu.selection.value()), u"Disconnected microphone"_s);
    EXPECT_EQ(world.preferences.microphoneUID(), u"alsa_input.gone"_s);

    // Choosing the present one stores it and reads its status at once.
    page.microphonePicker()->pickerProps().selection.write(u"alsa_input.desk"_s);
    EXPECT_EQ(world.preferences.microphoneUID(), u"alsa_input.desk"_s);
    EXPECT_EQ(world.state->microphoneStatus().name, u"Desk Mic"_s);
    EXPECT_EQ(page.microphonePicker()->shownLabel(), u"Desk Mic"_s);
    // The default and Desk Mic remain. The disconnected entry made a third while the stored UID
    // was missing, and goes once the choice is a present input.
    EXPECT_EQ(page.microphonePicker()->pickerProps().options.size(), 2);
}

// No choice is stored, so the status is that of the first input, the built-in one, which the
// closed lid blocks.
TEST(DictationSettingsViewTest, TheLidNoteFollowsTheChosenInputsStatus)
{
    DictationPageWorld world;
    world.closeTheLid();
    DictationSettingsView &page = world.show();
    EXPECT_TRUE(world.state->microphoneStatus().blockedByLid);
    EXPECT_TRUE(shownIn(page, page.lidNote()));
    EXPECT_TRUE(page.lidNote()->props().warning);
    EXPECT_EQ(page.lidNote()->props().lead, u"Microphone"_s);

    page.microphonePicker()->pickerProps().selection.write(u"alsa_input.usb"_s);
    // The lid is still closed. The note goes because the USB input is not built in, so its status
    // is not blocked.
    EXPECT_FALSE(shownIn(page, page.lidNote()));
}

// Two things are kept apart here: lidWarning(), which a choice of microphone takes down, and
// blockedByLid, which follows the chosen input and the lid.
TEST(DictationSettingsViewTest, ChoosingAMicrophoneFirstDismissesTheLidWarning)
{
    DictationPageWorld world;
    world.closeTheLid();
    DictationSettingsView &page = world.show();
    world.state->showLidWarning();
    ASSERT_TRUE(world.state->lidWarning());
    // Even choosing the blocked input again takes the warning down: only a start shows it.
    page.microphonePicker()->pickerProps().selection.write(u"alsa_input.pci"_s);
    EXPECT_FALSE(world.state->lidWarning());
    // The warning went although the cause remains: "alsa_input.pci" is the built-in input and the
    // lid has not been opened.
    EXPECT_TRUE(world.state->microphoneStatus().blockedByLid);

    // The first choice took the warning down, so it is raised again to give the second something
    // to dismiss.
    world.state->showLidWarning();
    page.microphonePicker()->pickerProps().selection.write(u"alsa_input.usb"_s);
    EXPECT_FALSE(world.state->lidWarning());
    EXPECT_EQ(world.preferences.microphoneUID(), u"alsa_input.usb"_s);
}

// Covers both directions where they differ: a change made in a control must reach the preferences,
// and a vocabulary set in the preferences must reach the open field.
TEST(DictationSettingsViewTest, RowsReadAndWriteThePreferences)
{
    DictationPageWorld world;
    DictationSettingsView &page = world.show();

    // Language.
    const DictationLanguage german = *DictationLanguage::fromRaw(u"de-DE"_s);
    // Writes through the picker's own binding, as choosing an entry would. The value passed is the
    // raw code "de-DE", which the page has to turn back into a language before storing it.
    page.languagePicker()->pickerProps().selection.write(german.rawValue());
    EXPECT_EQ(world.preferences.dictationLanguage(), german);
    EXPECT_EQ(page.languagePicker()->shownLabel(), german.label());
    EXPECT_EQ(page.languagePicker()->pickerProps().options.size(), DictationLanguage::allCases().size());

    // Vocabulary: stored as typed, every term kept.
    page.vocabularyField()->setFocus();
    // The leading space and the trailing comma are there to catch trimming or splitting. Keys
    // arrive one at a time, so a page that tidied the text on each change would disturb what is
    // still being typed.
    QTest::keyClicks(page.vocabularyField(), u" Quenby, k8s ,"_s);
    EXPECT_EQ(world.preferences.dictationVocabulary(), u" Quenby, k8s ,"_s);
    world.preferences.setDictationVocabulary(u"Larkwell"_s);
    EXPECT_EQ(page.vocabularyField()->text(), u"Larkwell"_s);

    // Toggles, one by one, by their identifiers.
    struct Case
    {
        QString identifier;
        // Asks the preferences anew on each call, so it can be compared before and after a click.
        std::function<bool()> stored;
    };
    const Case toggles[] = {
        { u"setting-Paste automatically"_s, [&] { return world.preferences.autoPaste(); } },
        { u"setting-Restore clipboard"_s, [&] { return world.preferences.restoreClipboard(); } },
        { u"setting-Show waveform"_s, [&] { return world.preferences.showOverlay(); } },
        { u"setting-Play start sound"_s, [&] { return world.preferences.soundEffects(); } },
    };
    for (const Case &toggle : toggles) {
        SCOPED_TRACE(toggle.identifier.toStdString());
        auto *control = byIdentifier<KitToggle>(page, toggle.identifier);
        ASSERT_NE(control, nullptr);
        // The starting value is read and not assumed, so the case holds whether a switch starts on
        // or off.
        const bool before = toggle.stored();
        QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
        EXPECT_EQ(toggle.stored(), !before);
        // The second click proves the way back and leaves the preference as it was for the cases
        // that follow.
        QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
        EXPECT_EQ(toggle.stored(), before);
    }
}

// One switch disables a row and the other hides one: without automatic pasting the clipboard
// toggle is greyed out, and without the start sound its row is gone.
TEST(DictationSettingsViewTest, PastingAndStartSoundRowsFollowTheirSwitches)
{
    DictationPageWorld world;
    DictationSettingsView &page = world.show();
    EXPECT_TRUE(page.restoreClipboardToggle()->isEnabled());
    world.preferences.setAutoPaste(false);
    EXPECT_FALSE(page.restoreClipboardToggle()->isEnabled());
    // The stored choice is left as it was.
    EXPECT_TRUE(world.preferences.restoreClipboard());

    EXPECT_FALSE(shownIn(page, page.startSoundRow()));
    world.preferences.setSoundEffects(true);
    EXPECT_TRUE(shownIn(page, page.startSoundRow()));
    // Without a sound the preview has nothing to play.
    EXPECT_FALSE(page.previewButton()->isEnabled());
    world.preferences.setSoundEffects(false);
    EXPECT_FALSE(shownIn(page, page.startSoundRow()));

    // With one it plays on demand, whatever the switch says once the row shows.
    DictationPageWorld sounding;
    int played = 0;
    // Set before show(), so the preview button has a sound from the start. The first world was
    // given none, which is why its button stayed disabled with the switch on.
    sounding.state->setStartSound([&played] { ++played; });
    sounding.preferences.setSoundEffects(true);
    DictationSettingsView &withSound = sounding.show();
    ASSERT_TRUE(withSound.previewButton()->isEnabled());
    withSound.previewButton()->click();
    EXPECT_EQ(played, 1);
}

// Looks at the row before, during and after a check. The middle state is gone once the check
// returns, so the check itself records it.
TEST(DictationSettingsViewTest, TheConnectionRowShowsTheCheckAsItGoes)
{
    struct Case
    {
        const char *name;
        // What the check returns: no value for a connection that answered, otherwise the text that
        // the row then shows.
        std::optional<QString> failure;
        QString finalDetail;
    };
    const Case cases[] = {
        { "answered", std::nullopt, u"Connected"_s },
        { "refused", u"Sign in to use dictation."_s, u"Sign in to use dictation."_s },
    };
    for (const Case &check : cases) {
        SCOPED_TRACE(check.name);
        {
            // Without a check to run the button has nothing to do.
            DictationPageWorld bare;
            DictationSettingsView &page = bare.show();
            EXPECT_FALSE(page.checkButton()->isEnabled());
        }
        DictationPageWorld world;
        std::optional<QString> duringDetail;
        QString duringTitle;
        // Starts as the opposite of what is expected, so a check that never ran cannot pass for a
        // disabled button.
        bool duringEnabled = true;
        int runs = 0;
        // Reaches the page through `world.page` because none exists yet when this is set. The
        // captures are references used while the coroutine runs, so runTask has to finish it
        // before these locals go out of scope.
        world.state->setConnectionCheck([&]() -> QCoro::Task<std::optional<QString>> {
            ++runs;
            duringDetail = world.page->connectionRow()->props().detail;
            duringTitle = world.page->checkButton()->props().title;
            duringEnabled = world.page->checkButton()->isEnabled();
            // A second press while the first runs does nothing.
            auto again = world.state->connectDictation();
            // A QCoro task begins running when it is called, so the second attempt has been made
            // without awaiting it. That `runs` stays at 1 shows it did not enter the check again.
            Q_UNUSED(again);
            co_return check.failure;
        });
        DictationSettingsView &page = world.show();
        EXPECT_EQ(page.connectionRow()->props().detail, DictationPageTestWords::connectionDetail.toString());
        // Puts an older error in place, so the final check on error() shows that a successful
        // connection clears it.
        world.state->setError(u"An old failure."_s);
        ASSERT_TRUE(page.checkButton()->isEnabled());
        runTask(world.state->connectDictation());
        EXPECT_EQ(runs, 1);
        EXPECT_EQ(duringDetail, u"Connecting…"_s);
        EXPECT_EQ(duringTitle, u"Checking…"_s);
        EXPECT_FALSE(duringEnabled);
        EXPECT_EQ(page.connectionRow()->props().detail, check.finalDetail);
        EXPECT_EQ(page.checkButton()->props().title, u"Check"_s);
        EXPECT_TRUE(page.checkButton()->isEnabled());
        EXPECT_EQ(world.state->error().has_value(), check.failure.has_value());
    }
}

// Being busy locks what a running dictation depends on, while the paste and waveform switches can
// still be changed.
TEST(DictationSettingsViewTest, WhileBusyTheChoicesAreOffButTheSwitchesStayOn)
{
    DictationPageWorld world;
    world.microphones.present = { input(u"Desk Mic"_s, u"alsa_input.desk"_s, 3) };
    // The check, the sound effects and the start sound are supplied so that the check and preview
    // buttons have something to do. Without them the buttons would be disabled anyway and prove
    // nothing about being busy.
    world.state->setConnectionCheck([]() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; });
    world.preferences.setSoundEffects(true);
    world.state->setStartSound([] {});
    DictationSettingsView &page = world.show();
    world.state->start(QUuid::createUuid());
    ASSERT_TRUE(world.state->busy());
    EXPECT_FALSE(page.languagePicker()->isEnabled());
    EXPECT_FALSE(page.vocabularyField()->isEnabled());
    EXPECT_FALSE(page.microphonePicker()->isEnabled());
    EXPECT_FALSE(page.checkButton()->isEnabled());
    EXPECT_FALSE(page.previewButton()->isEnabled());
    EXPECT_TRUE(page.autoPasteToggle()->isEnabled());
    EXPECT_TRUE(page.showOverlayToggle()->isEnabled());
    // A choice made anyway is not taken.
    page.microphonePicker()->pickerProps().selection.write(u"alsa_input.desk"_s);
    // The write went straight to the binding, past the disabled control, so it is the page or the
    // state that has to refuse it.
    EXPECT_EQ(world.preferences.microphoneUID(), QString());
    world.state->cancel();
    // The state may stay busy for a while after cancel(), so the test waits for it to settle
    // before looking at the controls.
    ASSERT_TRUE(test::spinFor([&world] { return !world.state->busy(); }));
    EXPECT_TRUE(page.microphonePicker()->isEnabled());
    EXPECT_TRUE(page.checkButton()->isEnabled());
}

// The volume control is preferred when both programs are installed, and each program gets its own
// arguments for opening at sound input.
TEST(DictationSettingsViewTest, TheSoundSettingsRowOpensTheInstalledProgramOrIsLeftOut)
{
    struct Case
    {
        const char *name;
        QStringList installed;
        std::optional<QStringList> launched;
    };
    const Case cases[] = {
        { "volume control", { u"pavucontrol"_s, u"gnome-control-center"_s },
            QStringList { u"/usr/bin/pavucontrol"_s, u"--tab=4"_s } },
        { "GNOME", { u"gnome-control-center"_s }, QStringList { u"/usr/bin/gnome-control-center"_s, u"sound"_s } },
        { "neither", {}, std::nullopt },
    };
    for (const Case &desktop : cases) {
        SCOPED_TRACE(desktop.name);
        DictationPageWorld world;
        world.installed = desktop.installed;
        DictationSettingsView &page = world.show();
        EXPECT_EQ(shownIn(page, page.soundSettingsRow()), desktop.launched.has_value());
        // The button exists even when its row is hidden, so it is pressed in all three cases. With
        // no program installed the press must launch nothing.
        auto *open = byIdentifier<KitButton>(page, u"dictation-sound-settings"_s);
        ASSERT_NE(open, nullptr);
        open->click();
        if (desktop.launched) {
            EXPECT_EQ(world.launched, QList<QStringList> { *desktop.launched });
            // The lid note's words depend on the same lookup: they send the user to the sound
            // settings just when there is a program to open them.
            EXPECT_TRUE(page.lidNote()->props().text.contains(u"Sound Input settings"_s));
        } else {
            EXPECT_TRUE(world.launched.isEmpty());
            EXPECT_FALSE(page.lidNote()->props().text.contains(u"settings"_s));
        }
    }
}

// Makes 4 looks × 2 appearances × 2 widths = 16 images, with a fresh world for each so that no
// state carries over.
TEST(DictationSettingsViewTest, RendersItsStatesInBothAppearancesNarrowAndWide)
{
    WorkspaceFont::registerUnbundled();
    enum class Look { noMicrophone, disconnected, lidClosed, checking };
    const std::pair<Look, QString> looks[] = {
        { Look::noMicrophone, u"no-microphone"_s },
        { Look::disconnected, u"disconnected"_s },
        { Look::lidClosed, u"lid"_s },
        { Look::checking, u"checking"_s },
    };
    for (const auto &[look, name] : looks) {
        for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
            for (const int width : { 440, 900 }) {
                // Declared before the world and the view, so the appearance stays pinned until
                // both are gone.
                const ScopedAppearance pinned(appearance);
                DictationPageWorld world;
                MicrophoneStatus builtIn = input(u"Built-in Audio Analog Stereo"_s, u"alsa_input.pci"_s, 1);
                builtIn.isBuiltIn = true;
                if (look != Look::noMicrophone)
                    world.microphones.present = { builtIn, input(u"Yeti Stereo Microphone"_s, u"alsa_input.usb"_s, 2) };
                if (look == Look::disconnected)
                    world.preferences.setMicrophoneUID(u"bluez_input.00_1B_66"_s);
                world.microphones.lidClosed = look == Look::lidClosed;
                world.installed = { u"pavucontrol"_s };
                world.state->setConnectionCheck(
                    []() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; });
                if (look == Look::checking) {
                    // The checking state is set by hand and no check is run, so it holds still
                    // while the image is taken.
                    world.state->setCheckingConnection(true);
                    world.state->setConnectionStatus(u"Connecting…"_s);
                }
                world.preferences.setSoundEffects(look == Look::checking);
                // The tab is chosen before the view is built, and the view makes its own dictation
                // page; world.page stays empty here.
                world.state->setSettingsTab(SettingsTab::dictation);
                // The view is given a bare pointer to the account, so the account is declared
                // first and destroyed after it.
                std::unique_ptr<LarkwellAccount> account
                    = AccountMenuRender::sampleAccount(AccountMenuSample::signedOut);
                SettingsView view(*world.state, world.preferences, std::nullopt,
                    { .account = account.get(), .findProgram = [&world](const QString &program) {
                         return world.installed.contains(program) ? u"/usr/bin/"_s + program : QString();
                     } });
                view.setAttribute(Qt::WA_DontShowOnScreen);
                view.resize(width, 1240);
                view.show();
                RenderSheet::settle();
                ASSERT_NE(qobject_cast<DictationSettingsView *>(view.page()), nullptr);
                const QImage image = view.grab().toImage();
                RenderSheet::save(image,
                    u"settings-dictation-%1-%2-%3"_s.arg(name)
                        .arg(appearance == Appearance::light ? u"light"_s : u"dark"_s)
                        .arg(width));
                // A layout too wide for 440 would force the view past the size it was given. The
                // grab is measured in device pixels, so the widths are equal at a scale factor of
                // 1.
                EXPECT_EQ(image.width(), width);
            }
        }
    }
}

} // namespace
} // namespace quenby
