/*
 * Checks a rounded panel that wraps one content widget, by its geometry, its pixels and the
 * lifetime of what it holds. Expected colours are built up with over() in the order the layers
 * should be painted: ground, translucent surface, content, then border. Panels are painted once
 * with bare content and once with content that fills its whole rectangle, which shows what lies
 * beneath the content and what lies above it.
 */
#include "Shell/Kit/CornerPanel.h"

#include "Design/ScopedAppearance.h"
#include "Support/WidgetProbe.h"
#include "Design/WorkspaceTheme.h"

#include <QPainter>
#include <QPointer>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

namespace Theme = WorkspaceTheme;

// Content that paints all of itself in one opaque token, corners included.
class CornerPanelFill final : public QWidget
{
public:
    explicit CornerPanelFill(QSize size)
        : m_size(size)
    { }
    QSize sizeHint() const override { return m_size; }

protected:
    // The painter is a temporary, so it has finished with the widget before the event handler
    // returns.
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), Theme::accent()); }

private:
    QSize m_size;
};

TEST(CornerPanelTest, TakesTheContentsSizeWithoutPadding)
{
    QWidget page;
    auto *content = new QWidget;
    content->setFixedSize(120, 48);
    auto *panel = new CornerPanel({ content }, &page);
    // Nothing lays out the page's children, so the panel is given its own hint as its size, and
    // the content must then fill it exactly.
    panel->resize(panel->sizeHint());
    test::layOut(page, 200);
    EXPECT_EQ(panel->sizeHint(), QSize(120, 48));
    EXPECT_EQ(content->parentWidget(), panel);
    EXPECT_EQ(content->geometry(), QRect(0, 0, 120, 48));
}

TEST(CornerPanelTest, SoftSurfaceBehindRoundCornersAndTheBorderOverTheContent)
{
    for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
        SCOPED_TRACE(int(appearance));
        const ScopedAppearance pinned(appearance);
        CornerPanel empty({ new QWidget });
        empty.content()->setFixedSize(100, 60);
        empty.resize(100, 60);
        const QImage soft = test::picture(empty, Theme::background());
        QColor surface = Theme::surface();
        // Scales the alpha the colour already has: an opaque surface ends up at 0.7.
        surface.setAlphaF(surface.alphaF() * 0.7f);
        EXPECT_TRUE(test::sameColor(soft.pixelColor(50, 30), test::over(surface, Theme::background())));
        // A 16-point corner leaves the very corner to the ground.
        EXPECT_TRUE(test::sameColor(soft.pixelColor(1, 1), Theme::background()));
        EXPECT_TRUE(test::sameColor(
            soft.pixelColor(50, 0), test::over(Theme::line(), test::over(surface, Theme::background()))));

        // Content that paints its whole rectangle does not cover the border.
        QWidget page;
        auto *panel = new CornerPanel({ new CornerPanelFill(QSize(100, 60)) }, &page);
        panel->resize(panel->sizeHint());
        test::layOut(page, 100);
        const QImage covered = test::picture(*panel, Theme::background());
        // The same pixel as in the bare panel, but now the line is blended over the content's
        // colour, so the border must be painted after the content.
        EXPECT_TRUE(test::sameColor(covered.pixelColor(50, 0), test::over(Theme::line(), Theme::accent())));
        EXPECT_TRUE(test::sameColor(covered.pixelColor(50, 30), Theme::accent()));
    }
}

TEST(CornerPanelTest, NewContentReplacesTheOld)
{
    // The guarded pointer turns null when the widget is destroyed, which is how the old content's
    // end is seen.
    QPointer<QWidget> first = new QWidget;
    CornerPanel panel({ first });
    auto *second = new QWidget;
    panel.setProps({ second });
    EXPECT_EQ(panel.content(), second);
    EXPECT_EQ(second->parentWidget(), &panel);
    // No event loop runs here, so a deletion put off with deleteLater would stay pending; this
    // carries it out.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
}

} // namespace
} // namespace quenby
