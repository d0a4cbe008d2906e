#include "Shell/Kit/KitButton.h"

#include "WorkspaceTheme.h"

#include <QImage>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

QColor withOpacity(QColor color, qreal opacity)
{
    color.setAlphaF(color.alphaF() * opacity);
    return color;
}

TEST(KitButtonTest, EachStyleAndLookDrawsItsTokens)
{
    namespace Theme = WorkspaceTheme;
    using Style = KitButton::Style;
    const QColor clear(Qt::transparent);
    const struct
    {
        Style style;
        std::optional<KitLook> look;
        KitButton::Colors colors;
    } rows[] = {
        { Style::ink, std::nullopt, { Theme::outline(), Theme::outline(), Theme::textInverse() } },
        { Style::ink, KitLook::hover, { Theme::inkHover(), Theme::inkHover(), Theme::textInverse() } },
        { Style::ink, KitLook::pressed, { Theme::inkPressed(), Theme::inkPressed(), Theme::textInverse() } },
        { Style::glow, std::nullopt, { Theme::outline(), clear, Theme::textInverse() } },
        { Style::outline, std::nullopt, { Theme::surface(), Theme::line(), Theme::ink() } },
        { Style::outline, KitLook::hover, { Theme::hover(), Theme::line(), Theme::ink() } },
        { Style::ghost, std::nullopt, { clear, clear, Theme::secondary() } },
        { Style::ghost, KitLook::pressed, { Theme::pressed(), clear, Theme::secondary() } },
        { Style::danger, KitLook::hover, { withOpacity(Theme::bad(), 0.12), Theme::badLine(), Theme::bad() } },
        { Style::destructive, KitLook::pressed,
            { withOpacity(Theme::bad(), 0.8), Theme::bad(), Theme::textInverse() } },
        // Focus changes no colour.
        { Style::outline, KitLook::focus, { Theme::surface(), Theme::line(), Theme::ink() } },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(int(row.style) * 10 + (row.look ? int(*row.look) + 1 : 0));
        const KitButton button({ .title = u"Go"_s, .style = row.style, .look = row.look });
        const KitButton::Colors colors = button.colors();
        EXPECT_EQ(colors.fill, row.colors.fill);
        EXPECT_EQ(colors.border, row.colors.border);
        EXPECT_EQ(colors.text, row.colors.text);
    }
}

TEST(KitButtonTest, ADisabledButtonIsGreyAndIgnoresClicks)
{
    int runs = 0;
    KitButton button(
        { .title = u"Send"_s, .style = KitButton::Style::ink, .look = KitLook::hover, .action = [&runs] { ++runs; } });
    button.click();
    EXPECT_EQ(runs, 1);
    button.setEnabled(false);
    button.click();
    EXPECT_EQ(runs, 1);
    const KitButton::Colors colors = button.colors();
    EXPECT_EQ(colors.fill, WorkspaceTheme::disabledBG());
    EXPECT_EQ(colors.border, WorkspaceTheme::line());
    EXPECT_EQ(colors.text, WorkspaceTheme::textOff());
}

TEST(KitButtonTest, SizesSetTheHeightAndTheFillIsPainted)
{
    KitButton medium({ .title = u"Send"_s, .style = KitButton::Style::ink });
    KitButton small({ .title = u"Send"_s, .style = KitButton::Style::ink, .size = KitButton::Size::sm });
    EXPECT_EQ(medium.sizeHint().height(), 32);
    EXPECT_EQ(small.sizeHint().height(), 28);
    EXPECT_GT(medium.sizeHint().width(), small.sizeHint().width());

    medium.resize(medium.sizeHint());
    QImage image(medium.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    medium.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_EQ(image.pixelColor(medium.width() / 2, 3), WorkspaceTheme::outline());
    // The corner lies outside the capsule.
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
}

} // namespace
} // namespace quenby
