/*
 * Drives the appearance from its two inputs, the user's choice and the desktop's color-scheme
 * setting, and checks the results: the effective appearance, the change signals, the application
 * palette and the repainting of windows. The desktop is a fake portal whose setting the tests
 * change directly. The applied appearance and the palette belong to the whole process, so the
 * fixture puts both back after each test.
 */
#include "Design/WorkspaceAppearance.h"

#include "Desktop/DesktopPreferences.h"
#include "Quenby/Desktop/FakeDesktopSettingsPortal.h"
#include "Design/ScopedAppearance.h"
#include "Design/WorkspaceTheme.h"

#include <QApplication>
#include <QPalette>
#include <QSignalSpy>
#include <QWidget>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// Draws nothing; it counts paint events, so a test can tell whether a repaint reached the window.
class AppearancePaintCounter final : public QWidget
{
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override { ++paints; }
};

class WorkspaceAppearanceTest : public ::testing::Test
{
protected:
    WorkspaceAppearanceTest()
        : m_palette(QApplication::palette())
    {
        auto fake = std::make_unique<test::FakeDesktopSettingsPortal>();
        // The raw pointer is taken before the move, since `fake` is empty afterwards.
        // DesktopPreferences owns the portal from then on, so `portal` is usable for as long as
        // `desktop` lives.
        portal = fake.get();
        desktop = std::make_unique<DesktopPreferences>(std::move(fake));
    }
    ~WorkspaceAppearanceTest() override
    {
        // By now the WorkspaceAppearance local to the test body is gone, so nothing applies
        // another appearance after this reset.
        WorkspaceTheme::setAppliedAppearance(Appearance::light);
        QApplication::setPalette(m_palette);
    }

    // Scheme 1 asks for dark and 2 for light.
    void desktopPrefers(uint scheme) { portal->change(u"org.freedesktop.appearance"_s, u"color-scheme"_s, scheme); }

    test::FakeDesktopSettingsPortal *portal = nullptr;
    std::unique_ptr<DesktopPreferences> desktop;

private:
    // Taken in the constructor, before a test body can have the palette rebuilt.
    QPalette m_palette;
};

TEST_F(WorkspaceAppearanceTest, AChosenAppearanceIgnoresTheDesktopAndSystemFollowsIt)
{
    WorkspaceAppearance appearance(*desktop);
    QSignalSpy changes(&appearance, &WorkspaceAppearance::appearanceChanged);
    // No choice has been made yet: the appearance starts out light and does not follow the
    // desktop.
    desktopPrefers(1);
    EXPECT_EQ(appearance.appearance(), Appearance::light);
    EXPECT_EQ(changes.size(), 0);

    appearance.setChoice(AppAppearance::system);
    EXPECT_EQ(appearance.appearance(), Appearance::dark);
    EXPECT_EQ(WorkspaceTheme::appearance(), Appearance::dark);
    desktopPrefers(2);
    EXPECT_EQ(WorkspaceTheme::appearance(), Appearance::light);
    desktopPrefers(1);
    EXPECT_EQ(WorkspaceTheme::appearance(), Appearance::dark);

    // Choosing dark while the desktop is dark changes nothing to tell; the desktop going light
    // then leaves it dark.
    appearance.setChoice(AppAppearance::dark);
    desktopPrefers(2);
    EXPECT_EQ(WorkspaceTheme::appearance(), Appearance::dark);
    // The three signals so far are dark on choosing system, light on scheme 2 and dark on scheme
    // 1. Choosing dark and the desktop's last change added none. The assertion also guards the
    // at(2) below.
    ASSERT_EQ(changes.size(), 3);
    EXPECT_EQ(changes.at(2).at(0).value<Appearance>(), Appearance::dark);

    appearance.setChoice(AppAppearance::light);
    EXPECT_EQ(WorkspaceTheme::appearance(), Appearance::light);
    EXPECT_EQ(changes.size(), 4);
}

TEST_F(WorkspaceAppearanceTest, TheStandardPaletteIsRebuiltFromTheTokens)
{
    WorkspaceAppearance appearance(*desktop);
    appearance.setChoice(AppAppearance::dark);
    // A copy, so it keeps the dark colours when the application palette is replaced below.
    const QPalette dark = QApplication::palette();
    EXPECT_EQ(dark.color(QPalette::Window),
        WorkspaceTheme::adaptive(WorkspaceTheme::Token::background).resolve(Appearance::dark));
    EXPECT_EQ(
        dark.color(QPalette::Text), WorkspaceTheme::adaptive(WorkspaceTheme::Token::ink).resolve(Appearance::dark));
    appearance.setChoice(AppAppearance::light);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window),
        WorkspaceTheme::adaptive(WorkspaceTheme::Token::background).resolve(Appearance::light));
}

TEST_F(WorkspaceAppearanceTest, EveryWindowIsRepaintedWhenTheDesktopTurnsDark)
{
    WorkspaceAppearance appearance(*desktop);
    appearance.setChoice(AppAppearance::system);
    AppearancePaintCounter window;
    // The window goes through showing and painting without appearing on the screen.
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.resize(40, 30);
    window.show();
    // Handles the first paint now, so that it falls into `before` and is not mistaken for the
    // repaint under test.
    QApplication::processEvents();
    const int before = window.paints;
    desktopPrefers(1);
    QApplication::processEvents();
    EXPECT_GT(window.paints, before);
}

TEST_F(WorkspaceAppearanceTest, APinnedRenderDrawsLightWhateverTheDesktopSays)
{
    WorkspaceAppearance appearance(*desktop);
    appearance.setChoice(AppAppearance::system);
    desktopPrefers(1);
    {
        const ScopedAppearance render(Appearance::light);
        EXPECT_EQ(WorkspaceTheme::ink().rgb() & 0xFFFFFF, 0x2A2420u);
        // The desktop may change while the render runs; the picture stays light.
        desktopPrefers(2);
        // Ends on dark, so that the check after the scope can tell the applied appearance from the
        // pinned light one.
        desktopPrefers(1);
        EXPECT_EQ(WorkspaceTheme::appearance(), Appearance::light);
    }
    // The pin ended with the scope, and the desktop's last preference shows again.
    EXPECT_EQ(WorkspaceTheme::appearance(), Appearance::dark);
}

} // namespace
} // namespace quenby
