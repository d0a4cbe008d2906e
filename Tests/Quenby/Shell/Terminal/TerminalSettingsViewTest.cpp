/*
 * Checks the terminal settings page through its live controls, over a store kept in memory.
 * SettingsPage seeds the store, then builds the preferences over it and the view over those, so a
 * test can read what the controls show, operate them and read the stored value back. Two tests
 * also put a TerminalRuntime over the same preferences, to see what a stored value becomes there
 * and how often a change is announced. The rendering test builds its own view for each appearance
 * and width and saves the pictures.
 */
#include "Shell/Terminal/TerminalSettingsView.h"

#include "Settings/SettingsMenuPicker.h"
#include "Settings/SettingsToggle.h"
#include "Shell/Kit/KitToggle.h"
#include "Shell/Terminal/SettingsStepper.h"
#include "Support/MemoryDefaultsStore.h"
#include "Support/RenderSheet.h"
#include "Support/WidgetProbe.h"
#include "Terminal/TerminalPreferences.h"
#include "Terminal/TerminalRuntime.h"

#include <QAbstractButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

struct SettingsPage
{
    explicit SettingsPage(std::function<void(MemoryDefaultsStore &)> seed = {})
    {
        // The default seed is an empty std::function, and calling one throws. A real seed has to
        // run before the preferences are made, so that the page starts from the seeded values.
        if (seed)
            seed(*store);
        preferences = std::make_unique<TerminalPreferences>(store);
        view = std::make_unique<TerminalSettingsView>(*preferences);
        test::layOut(*view, 620);
    }

    // Finds a toggle by its title and gives null when none has it, so tests assert the result
    // before they read through it.
    SettingsToggle *toggle(const QString &title) const
    {
        for (SettingsToggle *toggle : view->findChildren<SettingsToggle *>()) {
            if (toggle->toggleProps().title == title)
                return toggle;
        }
        return nullptr;
    }

    // The order of these members matters: the view refers to the preferences, so it is declared
    // last and destroyed first.
    std::shared_ptr<MemoryDefaultsStore> store = std::make_shared<MemoryDefaultsStore>();
    std::unique_ptr<TerminalPreferences> preferences;
    std::unique_ptr<TerminalSettingsView> view;
};

TEST(TerminalSettingsViewTest, AnEmptyStoreShowsTheDefaults)
{
    SettingsPage page;
    EXPECT_EQ(page.view->fontSize()->shownText(), u"13 pt"_s);
    EXPECT_EQ(page.view->fontSize()->accessibleName(), u"Terminal font size"_s);
    EXPECT_EQ(page.view->fontSize()->minus()->accessibleName(), u"Smaller"_s);
    EXPECT_EQ(page.view->fontSize()->plus()->accessibleName(), u"Larger"_s);
    ASSERT_TRUE(page.toggle(u"Blinking cursor"_s));
    EXPECT_TRUE(page.toggle(u"Blinking cursor"_s)->toggleProps().isOn.value());
    ASSERT_TRUE(page.toggle(u"Alt as Meta"_s));
    EXPECT_TRUE(page.toggle(u"Alt as Meta"_s)->toggleProps().isOn.value());
    EXPECT_EQ(page.view->scrollback()->shownLabel(), u"10 MB"_s);
}

TEST(TerminalSettingsViewTest, TheStepperStopsAtTheEnds)
{
    struct Case
    {
        double stored;
        bool minus;
        bool plus;
        QString shown;
    };
    // At 32 the plus button is off and at 9 the minus button is. 12.5 lies between, so both work,
    // and it shows as "12 pt".
    const Case cases[]
        = { { 32, true, false, u"32 pt"_s }, { 9, false, true, u"9 pt"_s }, { 12.5, true, true, u"12 pt"_s } };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.stored);
        SettingsPage page(
            [&](MemoryDefaultsStore &store) { store.set(u"terminal.fontSize"_s, JSONValue(item.stored)); });
        EXPECT_EQ(page.view->fontSize()->minus()->isEnabled(), item.minus);
        EXPECT_EQ(page.view->fontSize()->plus()->isEnabled(), item.plus);
        EXPECT_EQ(page.view->fontSize()->shownText(), item.shown);
    }
    // The step is added to the stored number, not the shown one: 12.5 becomes 13.5, not 13. The
    // label drops the fraction and reads "13 pt".
    SettingsPage page([](MemoryDefaultsStore &store) { store.set(u"terminal.fontSize"_s, JSONValue(12.5)); });
    page.view->fontSize()->plus()->click();
    EXPECT_EQ(page.preferences->fontSize(), 13.5);
    EXPECT_EQ(page.view->fontSize()->shownText(), u"13 pt"_s);
    EXPECT_EQ(page.store->number(u"terminal.fontSize"_s), 13.5);
}

TEST(TerminalSettingsViewTest, AScrollbackOutsideTheChoicesShowsNoneAndStillDrives)
{
    SettingsPage page(
        [](MemoryDefaultsStore &store) { store.set(u"terminal.scrollbackMB"_s, JSONValue(qint64(1000))); });
    EXPECT_EQ(page.view->scrollback()->shownLabel(), QString());
    const TerminalRuntime runtime(page.preferences.get());
    // The stored 1000 is capped at 100 here, and a megabyte counts as 1,000,000 bytes, which gives
    // 100,000,000.
    EXPECT_EQ(runtime.config(true).scrollbackBytes, 100'000'000);
}

TEST(TerminalSettingsViewTest, ChoosingWritesAndReloadsOnce)
{
    SettingsPage page;
    TerminalRuntime runtime(page.preferences.get());
    QSignalSpy reloads(&runtime, &TerminalRuntime::settingsChanged);
    page.view->scrollback()->pickerProps().selection.write(QVariant(50));
    // Drains the event queue before counting, so a second reload that was posted for later would
    // be counted too.
    QCoreApplication::processEvents();
    EXPECT_EQ(page.store->wholeNumber(u"terminal.scrollbackMB"_s), 50);
    EXPECT_EQ(page.view->scrollback()->shownLabel(), u"50 MB"_s);
    EXPECT_EQ(reloads.size(), 1);
    page.toggle(u"Alt as Meta"_s)->toggle()->click();
    EXPECT_EQ(page.store->boolean(u"terminal.optionAsAlt"_s), false);
}

TEST(TerminalSettingsViewTest, RendersInBothAppearancesNarrowAndWide)
{
    WorkspaceFont::registerUnbundled();
    for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
        for (const int width : { 380, 620 }) {
            // Built in the appearance it is drawn in, settled, as the settings window shows it.
            const ScopedAppearance pinned(appearance);
            const KitMotion::Pin still(false);
            TerminalPreferences preferences(std::make_shared<MemoryDefaultsStore>());
            TerminalSettingsView view(preferences);
            // 380 is under 500 and is laid out compact; 620 is not.
            view.setCompact(width < 500);
            test::layOut(view, width);
            const QImage image = test::picture(view, WorkspaceTheme::background());
            test::RenderSheet::save(image,
                u"terminal-settings-%1-%2"_s.arg(appearance == Appearance::light ? u"light"_s : u"dark"_s).arg(width));
            EXPECT_EQ(image.width(), width);
        }
    }
}

} // namespace
} // namespace quenby
