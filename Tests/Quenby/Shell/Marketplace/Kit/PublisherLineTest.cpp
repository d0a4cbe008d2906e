/*
 * Checks a publisher's name with its optional seal. The seal is a real child widget that exists
 * only while the publisher is verified, so the tests look for it in the widget tree, in the width
 * the line asks for and in the painted pixels. The last test narrows the line and checks that the
 * name gives way while the seal stays inside.
 */
#include "Shell/Marketplace/Kit/PublisherLine.h"

#include "Design/ScopedAppearance.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Marketplace/Kit/VerifiedSeal.h"

#include "Support/WidgetProbe.h"

#include <QFontMetricsF>

#include <cmath>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

// Whether any pixel of `image` inside `box` is close to `color`.
bool sealInked(const QImage &image, const QRect &box, const QColor &color)
{
    // QRect's bottom() and right() are the last row and column inside the box, hence <= in both
    // loops. The caller keeps the box within the image.
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            if (sameColor(image.pixelColor(x, y), color, 12))
                return true;
    return false;
}

TEST(PublisherLineTest, TheSealShowsOnlyForAVerifiedPublisherAndOnePointLarger)
{
    const ScopedAppearance pinned(Appearance::light);
    for (const qreal size : { 11.0, 13.0 }) {
        SCOPED_TRACE(size);
        PublisherLine plain({ .text = u"acme"_s, .verified = false, .size = size });
        EXPECT_EQ(plain.seal(), nullptr);
        EXPECT_EQ(plain.findChild<VerifiedSeal *>(), nullptr);

        PublisherLine verified({ .text = u"acme"_s, .verified = true, .size = size });
        VerifiedSeal *seal = verified.seal();
        ASSERT_NE(seal, nullptr);
        EXPECT_EQ(seal->props().size, size + 1);
        EXPECT_EQ(seal->toolTip(), u"Verified publisher"_s);
        EXPECT_EQ(seal->accessibleName(), u"Verified publisher"_s);
        EXPECT_EQ(seal->objectName(), u"verified-seal"_s);
        // The seal takes its size and the gap beside the name.
        const qreal name = QFontMetricsF(WorkspaceFont::mono(size)).horizontalAdvance(u"acme"_s);
        EXPECT_EQ(plain.sizeHint().width(), int(std::ceil(name)));
        // At size 11 the seal is 12 wide, so the line asks for the name + 5 + 12; at size 13 for
        // the name + 5 + 14. The sum is rounded up once more because the name's width may be
        // fractional.
        EXPECT_EQ(verified.sizeHint().width(), int(std::ceil(name + 5 + std::ceil(size + 1))));
        EXPECT_EQ(seal->sizeHint(), QSize(int(std::ceil(size + 1)), int(std::ceil(size + 1))));

        // Drawn: the seal's info colour only in the verified line.
        for (PublisherLine *line : { &plain, &verified })
            line->resize(line->sizeHint());
        const QImage plainPicture = picture(plain, WorkspaceTheme::background());
        const QImage verifiedPicture = picture(verified, WorkspaceTheme::background());
        EXPECT_FALSE(sealInked(plainPicture, plainPicture.rect(), WorkspaceTheme::info()));
        // Only the seal's own frame is searched. Its geometry is relative to the line, as are the
        // picture's pixels.
        EXPECT_TRUE(sealInked(verifiedPicture, seal->geometry(), WorkspaceTheme::info()));
    }

    // Unverified later: the seal goes.
    PublisherLine line({ .text = u"acme"_s, .verified = true, .size = 11 });
    // findChild must already come back empty when setProps returns, so a seal merely hidden or
    // still waiting to be deleted as a child would fail.
    line.setProps({ .text = u"acme"_s, .verified = false, .size = 11 });
    EXPECT_EQ(line.findChild<VerifiedSeal *>(), nullptr);
}

TEST(PublisherLineTest, ALongNameIsCutInTheMiddleAndKeepsTheSealInView)
{
    const QString name = u"io.github.some-very-long-organisation/servers"_s;
    PublisherLine line({ .text = name, .verified = true, .size = 11 });
    // Lets show() run without a window appearing. The line then counts as shown and gets its
    // resize events at once.
    line.setAttribute(Qt::WA_DontShowOnScreen);
    line.show();
    line.resize(line.sizeHint());
    EXPECT_EQ(line.shownText(), name);
    EXPECT_TRUE(line.toolTip().isEmpty());

    line.resize(140, line.sizeHint().height());
    const QString shown = line.shownText();
    ASSERT_NE(shown, name);
    EXPECT_TRUE(shown.contains(u"…"_s));
    // Both ends survive, which tells a cut in the middle from one at the end.
    EXPECT_TRUE(shown.startsWith(u"io."_s));
    EXPECT_TRUE(shown.endsWith(u"ers"_s));
    EXPECT_TRUE(line.toolTip().contains(u"servers"_s));
    EXPECT_LE(line.seal()->geometry().right(), 140);
    // The cut is for the eye only: assistive technology still gets the whole name.
    EXPECT_EQ(line.accessibleName(), name);
}

} // namespace
} // namespace quenby::test
