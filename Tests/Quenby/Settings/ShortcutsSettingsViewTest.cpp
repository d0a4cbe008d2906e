/*
 * Checks the page that shows and changes the dictation shortcut, built over an owner with a fake
 * hot key and a fake dictation rig. Tests press the page's controls and then compare what the page
 * shows, what the preferences hold and what the hot key has registered, which must agree. They
 * also change the owner or the preferences directly and expect the page to follow, as with the
 * banner for a lone key. The render test opens the page inside the settings view instead and saves
 * a picture for each state, appearance and width.
 */
#include "Settings/ShortcutsSettingsView.h"

#include "Account/Renders/AccountMenuRender.h"
#include "Account/LarkwellAccount.h"
#include "Design/ScopedAppearance.h"
#include "Design/WorkspaceFont.h"
#include "Dictation/AppState.h"
#include "Dictation/Preferences.h"
#include "Dictation/Shortcut.h"
#include "Fakes/Dictation/FakeDictationRig.h"
#include "Fakes/Dictation/FakeDictationHotKey.h"
#include "Settings/DictationSettingsWords.h"
#include "Settings/SettingsKeys.h"
#include "Settings/SettingsRow.h"
#include "Settings/SettingsView.h"
#include "Settings/ShortcutRecorder.h"
#include "Shell/Kit/KitBanner.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitRule.h"
#include "Shell/Kit/KitSegmented.h"
#include "Support/RenderSheet.h"
#include "Support/WidgetProbe.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGridLayout>
#include <QTest>
#include <QUuid>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

namespace ShortcutsPageWords = DictationSettingsWords;
using test::byIdentifier;
using test::RenderSheet;

// The Shortcuts page over an owner whose shortcut is registered, with a capture so that a
// dictation can make it busy.
struct ShortcutsPageWorld
{
    // The page and the owner work on these through references and pointers, so they are declared
    // first and destroyed last.
    test::FakeDictationHotKey hotKey;
    Preferences preferences;
    test::FakeDictationRig rig;
    std::unique_ptr<AppState> state;
    std::unique_ptr<ShortcutsSettingsView> page;

    ShortcutsPageWorld()
    {
        preferences.setShortcut(Shortcut::previousDefault());
        AppState::Options options { .activateShortcuts = true,
            .preferences = &preferences,
            .hotKey = &hotKey,
            .shortcutsPermitted = true };
        // The rig fills in its part of the options, so this has to come before they are moved into
        // the owner.
        rig.apply(options);
        state = std::make_unique<AppState>(std::move(options));
        page = std::make_unique<ShortcutsSettingsView>(*state, preferences);
        page->setAttribute(Qt::WA_DontShowOnScreen);
        page->resize(700, 600);
        page->show();
    }
};

TEST(ShortcutsSettingsViewTest, ChangeRecordsWithTheOldShortcutDroppedAndCancelPutsItBack)
{
    ShortcutsPageWorld world;
    KitButton *record = byIdentifier<KitButton>(*world.page, u"dictation-shortcut-recorder"_s);
    // The identifier and the accessor lead to the same button, which serves as Change while idle
    // and as Cancel while recording.
    ASSERT_EQ(record, world.page->recordButton());
    EXPECT_EQ(record->props().title, u"Change"_s);
    EXPECT_EQ(record->accessibleName(), ShortcutsPageWords::changeShortcutLabel.toString());
    EXPECT_EQ(world.page->shortcutKeys()->props().keys, u"Alt+Space"_s);
    EXPECT_FALSE(world.page->shortcutKeys()->props().listening);
    EXPECT_EQ(world.page->recorder(), nullptr);
    EXPECT_EQ(world.hotKey.registered, Shortcut::previousDefault());
    // Kept as a starting point, so the test asks for one step up and not for a fixed number.
    const quint64 generation = world.state->shortcutGeneration();

    record->click();
    EXPECT_TRUE(world.state->shortcutRecording());
    EXPECT_EQ(world.state->shortcutGeneration(), generation + 1);
    // Nothing is registered during the recording, so the old shortcut can be pressed again as a
    // new choice without starting a dictation.
    EXPECT_EQ(world.hotKey.registered, std::nullopt);
    EXPECT_EQ(record->props().title, u"Cancel"_s);
    EXPECT_EQ(record->accessibleName(), ShortcutsPageWords::cancelRecordingLabel.toString());
    EXPECT_EQ(world.page->shortcutKeys()->props().keys, ShortcutsPageWords::listening.toString());
    EXPECT_TRUE(world.page->shortcutKeys()->props().listening);
    // The row outlives the recording: this same pointer is read again after Cancel, when its
    // detail must be back to the idle words.
    auto *recordRow = byIdentifier<SettingsRow>(*world.page, u"setting-Record shortcut"_s);
    ASSERT_NE(recordRow, nullptr);
    EXPECT_EQ(recordRow->props().detail, ShortcutsPageWords::recordingDetail.toString());
    ASSERT_NE(world.page->recorder(), nullptr);
    // The recorder has no size of its own, so placing it and taking it away shifts nothing on the
    // page.
    EXPECT_EQ(world.page->recorder()->size(), QSize(0, 0));

    // The second click on the same button cancels, which registers the old shortcut again.
    record->click();
    EXPECT_FALSE(world.state->shortcutRecording());
    EXPECT_EQ(world.hotKey.registered, Shortcut::previousDefault());
    EXPECT_EQ(recordRow->props().detail, ShortcutsPageWords::idleDetail.toString());
    EXPECT_EQ(world.page->recorder(), nullptr);
}

TEST(ShortcutsSettingsViewTest, ARecordedTapSavesTheShortcutAndTheRecorderGoes)
{
    ShortcutsPageWorld world;
    world.page->recordButton()->click();
    // A QPointer turns null when its object is deleted. That is how the last check tells a deleted
    // recorder from one the page has merely let go of.
    QPointer<ShortcutRecorder> recorder = world.page->recorder();
    ASSERT_TRUE(recorder);
    // The events go to the page and not to the recorder, which has to pick them up from there. The
    // symbol 0xffe4 makes it the right Ctrl.
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Control, Qt::NoModifier, 0, 0xffe4, 0);
    QApplication::sendEvent(world.page.get(), &down);
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_Control, Qt::ControlModifier, 0, 0xffe4, 0);
    QApplication::sendEvent(world.page.get(), &up);
    EXPECT_EQ(world.preferences.shortcut(), Shortcut::lone(ModifierKey::rightControl));
    EXPECT_EQ(world.hotKey.registered, Shortcut::lone(ModifierKey::rightControl));
    EXPECT_EQ(world.page->shortcutKeys()->props().keys, u"Right Ctrl"_s);
    // The page forgets the recorder at once, while the object itself is deleted later.
    EXPECT_EQ(world.page->recorder(), nullptr);
    // Deferred deletes otherwise wait for a running event loop, so they are asked for by their
    // type here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(recorder);
}

TEST(ShortcutsSettingsViewTest, ActivationWritesThePreferenceAndBothControlsAreOffWhileBusy)
{
    ShortcutsPageWorld world;
    KitSegmented *activation = world.page->activation();
    EXPECT_EQ(activation->accessibleName(), ShortcutsPageWords::activationLabel.toString());
    EXPECT_EQ(activation->onIndex(), 0);
    // Segment 0 is toggle and segment 1 is hold, so this click must write hold.
    activation->button(1)->click();
    EXPECT_EQ(world.preferences.activation(), ActivationMode::hold);
    // This time the change comes from the preferences and not from a click, and the control has to
    // move back to segment 0 by itself.
    world.preferences.setActivation(ActivationMode::toggle);
    EXPECT_EQ(activation->onIndex(), 0);

    world.state->start(QUuid::createUuid());
    ASSERT_TRUE(world.state->busy());
    EXPECT_FALSE(world.page->recordButton()->isEnabled());
    EXPECT_FALSE(activation->isEnabled());
    // A click on a disabled button does nothing. Had it gone through, the preference would now be
    // hold.
    activation->button(1)->click();
    EXPECT_EQ(world.preferences.activation(), ActivationMode::toggle);

    world.state->cancel();
    // Cancelling need not be finished when cancel() returns, so the event loop runs until the
    // owner is no longer busy.
    ASSERT_TRUE(test::spinFor([&world] { return !world.state->busy(); }));
    EXPECT_TRUE(world.page->recordButton()->isEnabled());
    EXPECT_TRUE(activation->isEnabled());
}

TEST(ShortcutsSettingsViewTest, AKeyOnItsOwnThisDisplayCannotReadIsWarnedOfWithAWayToChooseKeys)
{
    ShortcutsPageWorld world;
    // A key combination works on any display: no warning, granted or not.
    EXPECT_EQ(world.page->loneKeyBanner(), nullptr);
    // The grant is taken away while the shortcut is still a combination, which shows that a
    // missing grant alone brings no banner.
    world.state->setAccessibilityGranted(false);
    EXPECT_EQ(world.page->loneKeyBanner(), nullptr);

    const Shortcut lone = Shortcut::lone(ModifierKey::rightControl);
    // Only the preference changes here. The banner must be there right after, without a turn of
    // the event loop.
    world.preferences.setShortcut(lone);
    KitBanner *banner = world.page->loneKeyBanner();
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->props().tone, KitTone::warn);
    // No list of what is lacking was given, so the lead names both parts. With a list, as further
    // down, it names what is on it.
    EXPECT_EQ(banner->props().lead, lone.display() + u" needs XTEST and XInput 2."_s);
    EXPECT_EQ(banner->props().text, ShortcutsPageWords::loneKeyText.toString());
    EXPECT_EQ(banner->props().size, 12.5);
    EXPECT_FALSE(banner->props().glyph.has_value());
    EXPECT_FALSE(banner->props().isInline);

    // "Choose keys" records, as Change does: the key in force no longer listens.
    KitButton *choose = banner->button();
    ASSERT_NE(choose, nullptr);
    EXPECT_EQ(choose->props().title, ShortcutsPageWords::loneKeyButton.toString());
    choose->click();
    EXPECT_TRUE(world.state->shortcutRecording());
    EXPECT_FALSE(world.hotKey.isRegistered());
    // The button reads Cancel at this point, so the click ends the recording and the lone key
    // stays in force for the readings below.
    world.page->recordButton()->click();
    ASSERT_FALSE(world.state->shortcutRecording());

    // What the display lacks decides: without only the accessibility bus the key still works.
    // (The owner announces the grant, not what is lacking: each reading starts from granted.)
    world.state->setAccessibilityGranted(true);
    // Both readings refuse accessibility and differ only in what is lacking: the accessibility bus
    // brings no banner, XInput 2 does.
    world.state->setPermissionReader(
        [] { return AppState::PermissionAnswers { .accessibility = false, .lacking = { u"the accessibility bus"_s } }; });
    world.state->refreshPermissions();
    EXPECT_EQ(world.page->loneKeyBanner(), nullptr);
    world.state->setAccessibilityGranted(true);
    world.state->setPermissionReader(
        [] { return AppState::PermissionAnswers { .accessibility = false, .lacking = { u"XInput 2"_s } }; });
    world.state->refreshPermissions();
    ASSERT_NE(world.page->loneKeyBanner(), nullptr);
    EXPECT_EQ(world.page->loneKeyBanner()->props().lead, lone.display() + u" needs XInput 2."_s);

    // The grant takes the banner away although the shortcut is still a lone key.
    world.state->setAccessibilityGranted(true);
    EXPECT_EQ(world.page->loneKeyBanner(), nullptr);
}

TEST(ShortcutsSettingsViewTest, TheWindowsKeysInLinuxWordsInTwoColumnsOrOneWhenNarrow)
{
    const QList<ShortcutsSettingsView::AppKey> keys = ShortcutsSettingsView::appKeys();
    // An ASSERT, because the loop below reads the expected list by the same index and would run
    // past its end if there were more keys.
    ASSERT_EQ(keys.size(), 7);
    const QStringList expected { u"Ctrl+K"_s, u"Ctrl+,"_s, u"Ctrl+[ / Ctrl+]"_s, u"Ctrl+W"_s, u"Ctrl+M"_s, u"F11"_s,
        u"Ctrl+C / Ctrl+V / Ctrl+A"_s };
    // Keys are compared by position, so their order counts too. The label is printed to tell which
    // one differs.
    for (qsizetype index = 0; index < keys.size(); ++index)
        EXPECT_EQ(keys[index].keys, expected[index]) << keys[index].label.toStdString();
    EXPECT_EQ(keys.front().label, u"Search"_s);
    EXPECT_EQ(keys.back().label, u"Copy / paste / select all"_s);

    ShortcutsPageWorld world;
    QWidget *search = byIdentifier(*world.page, u"app-key-Search"_s);
    QWidget *settings = byIdentifier(*world.page, u"app-key-Settings"_s);
    ASSERT_NE(search, nullptr);
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(world.page->keyColumns(), 2);
    // The positions are set by the layout, which does its work on posted events, so they are read
    // only after those have run.
    QCoreApplication::processEvents();
    // The list fills the rows from left to right, so these two share the first row and differ in
    // x.
    EXPECT_EQ(search->y(), settings->y());
    EXPECT_LT(search->x(), settings->x());
    world.page->setCompact(true);
    // Switching to one column changes the layout. It is activated by hand so that the new
    // positions are in place before they are read.
    world.page->layout()->activate();
    QCoreApplication::processEvents();
    EXPECT_EQ(world.page->keyColumns(), 1);
    EXPECT_LT(search->y(), settings->y());
    EXPECT_EQ(search->x(), settings->x());
}

TEST(ShortcutsSettingsViewTest, OnlyAColumnsLastKeyGoesWithoutARuleUnderIt)
{
    ShortcutsPageWorld world;
    // Tells whether the rule under a key shows. A key or rule that is not found fails the test and
    // gives false, so nothing is read through a null pointer.
    const auto ruled = [&](const char *label) {
        QWidget *entry = byIdentifier(*world.page, u"app-key-"_s + QString::fromUtf8(label));
        EXPECT_NE(entry, nullptr) << label;
        auto *rule = entry ? entry->findChild<KitRule *>() : nullptr;
        EXPECT_NE(rule, nullptr) << label;
        // isHidden() reads the rule's own state, while isVisible() would also depend on every
        // parent being shown.
        return rule && !rule->isHidden();
    };
    // Two columns of seven keys: Full screen ends the right one, the copy keys the left.
    EXPECT_TRUE(ruled("Search"));
    // Filled row by row, positions 0, 2, 4 and 6 of the seven keys stand on the left and 1, 3 and
    // 5 on the right. So positions 5 and 6 each end a column.
    EXPECT_TRUE(ruled("Minimize"));
    EXPECT_FALSE(ruled("Full screen"));
    EXPECT_FALSE(ruled("Copy / paste / select all"));
    world.page->setCompact(true);
    // In one column position 5 has position 6 under it, so its rule comes back.
    EXPECT_TRUE(ruled("Full screen"));
    EXPECT_FALSE(ruled("Copy / paste / select all"));
}

TEST(ShortcutsSettingsViewTest, RendersIdleRecordingAndAnUnreadableKeyInBothAppearancesNarrowAndWide)
{
    WorkspaceFont::registerUnbundled();
    // Three states, two appearances and two widths make 12 pictures, each from a world of its own,
    // so no state carries over.
    for (const QString &state : { u"idle"_s, u"recording"_s, u"lone-key"_s }) {
        for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
            for (const int width : { 440, 900 }) {
                // Declared before the world and the view, so the appearance is still pinned while
                // they are destroyed.
                const ScopedAppearance pinned(appearance);
                ShortcutsPageWorld world;
                // The world's own page is not needed here: the settings view builds another one
                // over the same owner.
                world.page.reset();
                std::unique_ptr<LarkwellAccount> account
                    = AccountMenuRender::sampleAccount(AccountMenuSample::signedOut);
                // Chosen before the view is built, since the cast below expects the view's current
                // page to be the Shortcuts page.
                world.state->setSettingsTab(SettingsTab::shortcut);
                const bool recording = state == u"recording"_s;
                if (recording)
                    world.state->beginShortcutRecording();
                if (state == u"lone-key"_s) {
                    world.preferences.setShortcut(Shortcut::lone(ModifierKey::rightControl));
                    // No refresh is asked for here, yet the banner must be there once the view has
                    // settled.
                    world.state->setPermissionReader(
                        [] { return AppState::PermissionAnswers { .accessibility = false }; });
                }
                SettingsView view(*world.state, world.preferences, std::nullopt, { .account = account.get() });
                view.setAttribute(Qt::WA_DontShowOnScreen);
                view.resize(width, 760);
                view.show();
                RenderSheet::settle();
                auto *page = qobject_cast<ShortcutsSettingsView *>(view.page());
                ASSERT_NE(page, nullptr);
                // Checked before the picture is saved, so a file named after a state does show
                // that state.
                EXPECT_EQ(world.state->shortcutRecording(), recording);
                EXPECT_EQ(page->loneKeyBanner() != nullptr, state == u"lone-key"_s);
                const QImage image = view.grab().toImage();
                RenderSheet::save(image,
                    u"settings-shortcuts-%1-%2-%3"_s.arg(state)
                        .arg(appearance == Appearance::light ? u"light"_s : u"dark"_s)
                        .arg(width));
                // A grabbed image is measured in device pixels, so this holds at a pixel ratio of
                // 1. At a ratio of 2 the view of 440 would give 880.
                EXPECT_EQ(image.width(), width);
            }
        }
    }
}

} // namespace
} // namespace quenby
