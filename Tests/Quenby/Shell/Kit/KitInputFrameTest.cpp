#include "Shell/Kit/KitInputFrame.h"

#include "Support/WidgetProbe.h"
#include "WorkspaceFont.h"
#include "WorkspaceTheme.h"

#include <QHBoxLayout>
#include <QLabel>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

class KitInputFrameTest : public ::testing::Test
{
protected:
    KitInputFrameTest() { WorkspaceTheme::setAppearanceOverride(WorkspaceTheme::Appearance::light); }
    ~KitInputFrameTest() override { WorkspaceTheme::setAppearanceOverride(std::nullopt); }
};

} // namespace

TEST_F(KitInputFrameTest, OutlineShowsErrorOverFocusAndDisabledOverBoth)
{
    namespace Theme = WorkspaceTheme;
    const QColor clear(Qt::transparent);
    const struct
    {
        KitInputFrame::Props props;
        QColor fill;
        QColor border;
        QColor ring;
        QColor text;
    } cases[] = {
        { {}, Theme::surface(), Theme::line(), clear, Theme::ink() },
        { { .focused = true }, Theme::surface(), Theme::lineStrong(), Theme::accentRing(), Theme::ink() },
        { { .error = true }, Theme::surface(), Theme::bad(), clear, Theme::ink() },
        { { .focused = true, .error = true }, Theme::surface(), Theme::bad(), Theme::accentRing(), Theme::ink() },
        { { .focused = true, .error = true, .disabled = true }, Theme::disabledBG(), Theme::line(), clear,
            Theme::textOff() },
        { { .disabled = true }, Theme::disabledBG(), Theme::line(), clear, Theme::textOff() },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.props.focused << c.props.error << c.props.disabled);
        const KitInputFrame::Colors colors = KitInputFrame::colors(c.props);
        EXPECT_EQ(colors.fill, c.fill);
        EXPECT_EQ(colors.border, c.border);
        EXPECT_EQ(colors.ring.alpha() == 0, c.ring.alpha() == 0);
        if (c.ring.alpha() != 0) {
            EXPECT_EQ(colors.ring, c.ring);
        }
        EXPECT_EQ(colors.text, c.text);
    }
}

TEST_F(KitInputFrameTest, IsExactlyItsHeightWithContentElevenPointsInAndEightApart)
{
    for (const qreal height : { 28.0, 36.0 }) {
        SCOPED_TRACE(height);
        KitInputFrame frame({ .height = height });
        auto *first = new QLabel(u"Value"_s);
        auto *second = new QLabel(u"x"_s);
        frame.content()->addWidget(first);
        frame.content()->addStretch();
        frame.content()->addWidget(second);
        layOut(frame, 240);
        EXPECT_EQ(frame.height(), int(height));
        EXPECT_EQ(first->geometry().left(), 11);
        EXPECT_EQ(frame.width() - second->geometry().right() - 1, 11);
        EXPECT_NEAR(first->geometry().center().y(), frame.height() / 2.0, 1);
        // The content's default font: 12.5 under 36 points, else 13.5.
        EXPECT_EQ(first->font().pointSizeF(), WorkspaceFont::font(height < 36 ? 12.5 : 13.5).pointSizeF());
        EXPECT_EQ(first->palette().color(QPalette::WindowText), WorkspaceTheme::ink());
    }
    KitInputFrame disabled({ .disabled = true });
    auto *label = new QLabel(u"Value"_s);
    disabled.content()->addWidget(label);
    EXPECT_EQ(label->palette().color(QPalette::WindowText), WorkspaceTheme::textOff());
}

TEST_F(KitInputFrameTest, DrawsItsFillInsideItsOutline)
{
    KitInputFrame frame({ .error = true });
    layOut(frame, 200);
    const QImage image = picture(frame);
    EXPECT_TRUE(sameColor(image.pixelColor(100, 18), WorkspaceTheme::surface()));
    // The outline's one point lies inside the top edge, in the middle of the frame.
    EXPECT_TRUE(sameColor(image.pixelColor(100, 0), WorkspaceTheme::bad(), 8));
    EXPECT_TRUE(sameColor(image.pixelColor(100, 35), WorkspaceTheme::bad(), 8));
    // Rounded corners leave the very corner clear.
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
}
