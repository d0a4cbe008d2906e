#include "Shell/Kit/OutlineButton.h"

#include "Shell/Kit/KitMotion.h"
#include "Support/WidgetProbe.h"
#include "Design/WorkspaceFont.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

TEST(OutlineButtonTest, IsTheKitOutlineButtonOfItsSizeWithTheTitleAlone)
{
    WorkspaceFont::registerUnbundled();
    const KitMotion::Pin still(false);
    for (const bool small : { false, true }) {
        SCOPED_TRACE(small);
        OutlineButton button({ .title = u"Sign in"_s, .small = small });
        const KitButton::Props &kit = button.KitButton::props();
        EXPECT_EQ(kit.style, KitButton::Style::outline);
        EXPECT_EQ(kit.size, small ? KitButton::Size::sm : KitButton::Size::md);
        EXPECT_FALSE(kit.glyph.has_value());
        EXPECT_FALSE(kit.symbol.has_value());
        EXPECT_FALSE(kit.look.has_value());
        // Drawn exactly as the kit's own button.
        KitButton same({ .title = u"Sign in"_s, .style = KitButton::Style::outline, .size = kit.size });
        EXPECT_EQ(button.sizeHint(), same.sizeHint());
        button.resize(button.sizeHint());
        same.resize(same.sizeHint());
        EXPECT_EQ(test::picture(button), test::picture(same));
    }
}

TEST(OutlineButtonTest, AClickRunsTheActionOfThePresentProps)
{
    QStringList ran;
    OutlineButton button({ .title = u"One"_s, .action = [&ran] { ran.append(u"one"_s); } });
    button.click();
    button.setProps({ .title = u"Two"_s, .small = true, .action = [&ran] { ran.append(u"two"_s); } });
    EXPECT_EQ(button.text(), u"Two"_s);
    EXPECT_TRUE(button.props().small);
    button.click();
    EXPECT_EQ(ran, QStringList({ u"one"_s, u"two"_s }));
}

} // namespace
} // namespace quenby
