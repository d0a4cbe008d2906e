/*
 * Checks a key hint's size, painted colours and spoken name. The size and colour tests register
 * the workspace fonts first, since both depend on the real letters, and the size test works out
 * its expected width from the 11-point medium font itself. Blending with test::over gives the
 * opaque colours that the pixels must match.
 */
#include "Shell/Kit/KeyHint.h"

#include "Design/ScopedAppearance.h"
#include "Support/WidgetProbe.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QAccessible>
#include <QFontMetricsF>

#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

namespace Theme = WorkspaceTheme;

TEST(KeyHintTest, AtLeastTwentySquareAndSixPointsEachSideOfTheKey)
{
    WorkspaceFont::registerUnbundled();
    const QFontMetricsF metrics(WorkspaceFont::font(11, QFont::Medium));
    for (const QString &key : { u"↑"_s, u"↵"_s, u"esc"_s, u"shift"_s }) {
        SCOPED_TRACE(key.toStdString());
        KeyHint hint({ key });
        // Six points each side make the 12. A key 5.3 wide gives ceil(17.3) = 18, raised to 20,
        // while one 25.2 wide gives 38.
        const int width = std::max(20, int(std::ceil(metrics.horizontalAdvance(key) + 12)));
        EXPECT_EQ(hint.sizeHint(), QSize(width, 20));
        EXPECT_EQ(hint.minimumSizeHint(), hint.sizeHint());
    }
    EXPECT_EQ(KeyHint({ u"↑"_s }).sizeHint(), QSize(20, 20));
    EXPECT_GT(KeyHint({ u"shift"_s }).sizeHint().width(), 20);
}

TEST(KeyHintTest, TheKeyInSecondaryOnTheWellColour)
{
    WorkspaceFont::registerUnbundled();
    for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
        SCOPED_TRACE(int(appearance));
        const ScopedAppearance pinned(appearance);
        KeyHint hint({ u"esc"_s });
        hint.resize(hint.sizeHint());
        // Four pixels to the point, so the letters' strokes cover whole pixels.
        QImage image(hint.size() * 4, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(4);
        image.fill(Theme::background());
        // DrawChildren without the window background leaves the filled ground visible wherever the
        // hint paints nothing, which the corner check relies on.
        hint.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        const QColor well = test::over(Theme::well(), Theme::background());
        // Point (3, 10) is in the side padding at mid height, so no letter stroke reaches it.
        EXPECT_TRUE(test::sameColor(image.pixelColor(3 * 4, 10 * 4), well));
        // Rounded corners.
        EXPECT_TRUE(test::sameColor(image.pixelColor(0, 0), Theme::background()));
        // Some of the letters are drawn at full strength in the secondary colour.
        const QColor letters = test::over(Theme::secondary(), well);
        bool lettered = false;
        for (int x = 6 * 4; x < (hint.width() - 6) * 4 && !lettered; ++x)
            for (int y = 4 * 4; y < 16 * 4 && !lettered; ++y)
                lettered = test::sameColor(image.pixelColor(x, y), letters, 4);
        EXPECT_TRUE(lettered);
    }
}

TEST(KeyHintTest, ReadsAsItsKey)
{
    QWidget page;
    auto *hint = new KeyHint({ u"esc"_s }, &page);
    test::layOut(page, 40);
    QAccessibleInterface *spoken = QAccessible::queryAccessibleInterface(hint);
    ASSERT_NE(spoken, nullptr);
    EXPECT_EQ(spoken->role(), QAccessible::StaticText);
    EXPECT_EQ(spoken->text(QAccessible::Name), u"esc"_s);
    // The interface fetched earlier is asked again, so the name has to follow the props as they
    // change.
    hint->setProps({ u"↵"_s });
    EXPECT_EQ(spoken->text(QAccessible::Name), u"↵"_s);
}

} // namespace
} // namespace quenby
