#include "Shell/AppTray.h"

#include "Desktop/DesktopPreferences.h"
#include "Design/LarkwellBrand.h"
#include "Support/WidgetProbe.h"
#include "Design/WorkspaceTheme.h"
#include "Menus/StatusMenu.h"
#include "Support/RenderSheet.h"

#include <QGuiApplication>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QPalette>

#include <gtest/gtest.h>

using namespace quenby;
using namespace Qt::Literals::StringLiterals;

namespace {

// The mark laid on a panel of `panel`'s colour: what a person sees in the tray.
QImage onPanel(const QImage &mark, const QColor &panel)
{
    QImage out(mark.size(), QImage::Format_ARGB32);
    out.setDevicePixelRatio(mark.devicePixelRatio());
    out.fill(panel);
    QPainter painter(&out);
    painter.drawImage(QPointF(0, 0), mark);
    return out;
}

// How many pixels of the mark on that panel stand out from the panel itself.
int standingOut(const QImage &shown, const QColor &panel)
{
    int count = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const QColor pixel = shown.pixelColor(x, y);
            const int distance = std::abs(pixel.red() - panel.red()) + std::abs(pixel.green() - panel.green())
                + std::abs(pixel.blue() - panel.blue());
            if (distance > 150)
                ++count;
        }
    return count;
}

} // namespace

// The pods in the colour of the panel the colour scheme names, inside a ring of the other
// colour: the scheme says how windows look, not the panel, so the mark must stand out from a
// light and a dark panel alike.
TEST(AppTrayTest, MarkIsThePodsInTheColourOfThePanelWithARingThatReadsOnEitherPanel)
{
    const struct
    {
        WorkspaceTheme::Appearance panel;
        QColor colour;
        QColor ring;
    } cases[] = {
        { WorkspaceTheme::Appearance::light, LarkwellBrand::forest(), LarkwellBrand::cream() },
        { WorkspaceTheme::Appearance::dark, LarkwellBrand::cream(), LarkwellBrand::forest() },
    };
    const QImage pods = LarkwellBrand::icon(21, true).image.convertToFormat(QImage::Format_ARGB32);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.colour.name().toStdString());
        const QImage mark = AppTray::markImage(false, c.panel).convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(mark.size(), QSize(21, 21));
        int inked = 0;
        int ringed = 0;
        for (int y = 0; y < 21; ++y)
            for (int x = 0; x < 21; ++x) {
                const QColor pixel = mark.pixelColor(x, y);
                const QColor opaque(pixel.red(), pixel.green(), pixel.blue());
                // Where the pods are solid, the mark is solid in the panel's colour.
                const int under = qAlpha(pods.pixel(x, y));
                if (under > 200) {
                    ++inked;
                    EXPECT_GT(pixel.alpha(), 200) << x << "," << y;
                    // Edges blend with the ring; a solid pod is the panel's colour alone.
                    if (under == 255) {
                        EXPECT_TRUE(test::sameColor(opaque, c.colour, 3)) << x << "," << y;
                    }
                } else if (under == 0 && pixel.alpha() > 150) {
                    ++ringed;
                    EXPECT_TRUE(test::sameColor(opaque, c.ring, 3)) << x << "," << y;
                }
            }
        EXPECT_GT(inked, 30);
        EXPECT_GT(ringed, 20);
        for (const QColor &panel : { QColor(Qt::white), QColor(0x1f, 0x1f, 0x1f), QColor(0x30, 0x30, 0x38) }) {
            SCOPED_TRACE(panel.name().toStdString());
            EXPECT_GT(standingOut(onPanel(mark, panel), panel), 60);
        }
        // Drawn afresh at a larger size, not scaled up.
        const QImage large = AppTray::markImage(false, c.panel, 2);
        EXPECT_EQ(large.size(), QSize(42, 42));
    }
    EXPECT_EQ(AppTray::mark(false).pixmap(QSize(42, 42)).size(), QSize(42, 42));
}

TEST(AppTrayTest, WhileRecordingTheMarkTakesTheAccentOnEitherPanel)
{
    const QImage pods = LarkwellBrand::icon(21, true).image.convertToFormat(QImage::Format_ARGB32);
    for (const auto panel : { WorkspaceTheme::Appearance::light, WorkspaceTheme::Appearance::dark }) {
        const QImage resting = AppTray::markImage(false, panel).convertToFormat(QImage::Format_ARGB32);
        const QImage recording = AppTray::markImage(false, panel, 1, true).convertToFormat(QImage::Format_ARGB32);
        EXPECT_NE(resting, recording);
        int inked = 0;
        for (int y = 0; y < 21; ++y)
            for (int x = 0; x < 21; ++x) {
                // The same pods, only their colour changed.
                if (qAlpha(pods.pixel(x, y)) == 255) {
                    ++inked;
                    const QColor pixel = recording.pixelColor(x, y);
                    EXPECT_TRUE(
                        test::sameColor(QColor(pixel.red(), pixel.green(), pixel.blue()), WorkspaceTheme::accent(), 3));
                }
            }
        EXPECT_GT(inked, 10);
    }
    AppTray tray({}, {});
    EXPECT_FALSE(tray.isRecording());
    tray.setRecording(true);
    EXPECT_TRUE(tray.isRecording());
    tray.setRecording(false);
    EXPECT_FALSE(tray.isRecording());
}

TEST(AppTrayTest, PanelFollowsTheDesktopNotTheWindowsChoice)
{
    for (const auto desktop : { WorkspaceTheme::Appearance::light, WorkspaceTheme::Appearance::dark }) {
        DesktopPreferences::shared().setColorSchemeOverride(desktop);
        for (const auto chosen : { WorkspaceTheme::Appearance::light, WorkspaceTheme::Appearance::dark }) {
            WorkspaceTheme::setAppearanceOverride(chosen);
            EXPECT_EQ(AppTray::panelAppearance(), desktop);
        }
    }
    WorkspaceTheme::setAppearanceOverride(std::nullopt);
    DesktopPreferences::shared().setColorSchemeOverride(std::nullopt);
}

TEST(AppTrayTest, AttentionAddsTheAccentDotAtTheTopRight)
{
    WorkspaceTheme::setAppearanceOverride(WorkspaceTheme::Appearance::light);
    const QImage plain = AppTray::markImage(false, WorkspaceTheme::Appearance::light);
    const QImage marked = AppTray::markImage(true, WorkspaceTheme::Appearance::light);
    EXPECT_TRUE(test::sameColor(marked.pixelColor(18, 4), WorkspaceTheme::accent(), 3));
    EXPECT_NE(plain.pixelColor(18, 4), marked.pixelColor(18, 4));
    // The rest of the mark stays as it was.
    EXPECT_EQ(plain.pixelColor(4, 17), marked.pixelColor(4, 17));
    EXPECT_EQ(plain.pixelColor(10, 10), marked.pixelColor(10, 10));
    WorkspaceTheme::setAppearanceOverride(std::nullopt);
}

// The tray's menu as it opens, dictation on and off: the status line is the third row, shown
// plain, and ends in the status word.
TEST(AppTrayTest, TheMenuCarriesTheStatusLineOfEachDictationState)
{
    test::RenderSheet sheet(u"tray-status-menu"_s, 2);
    const struct
    {
        const char *name;
        bool enabled;
        QString line;
    } states[] = {
        { "on", true, u"Larkwell \u2014 Ready"_s },
        { "off", false, u"Larkwell \u2014 Disabled"_s },
    };
    for (const auto &state : states) {
        SCOPED_TRACE(state.name);
        StatusMenuInput input;
            input.dictationEnabled = state.enabled;
        input.message = StatusMenu::restingMessage.toString();
        input.microphoneName = u"Built-in Audio"_s;
        auto *menu = new QMenu;
        // Drawn in place as a plain widget, not a popup window.
        menu->setWindowFlags(Qt::Widget);
        AppTray::fill(menu, StatusMenu::statusItems(input), [](MenuAction) {});
        const QList<QAction *> rows = menu->actions();
        ASSERT_GT(rows.size(), 2);
        EXPECT_EQ(rows.at(2)->text(), state.line);
        EXPECT_FALSE(rows.at(2)->isEnabled());
        sheet.add(QString::fromLatin1(state.name), menu);
    }
    sheet.renderChecked();
}
