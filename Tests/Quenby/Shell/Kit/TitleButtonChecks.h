#pragma once

#include "Design/WorkspaceFont.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitMotion.h"
#include "Support/WidgetProbe.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace quenby::test {

// What every button that is the kit's button in one style, with a title alone, shows: `Button`
// takes `{ title, small, action }` props and stands for the kit button of `style`.

// It is the kit's button of its style, small or medium, with no glyph, symbol or look of its
// own, and drawn exactly as that button.
template<typename Button> void expectTheKitButtonOfItsSizeWithTheTitleAlone(KitButton::Style style)
{
    WorkspaceFont::registerUnbundled();
    const KitMotion::Pin still(false);
    for (const bool small : { false, true }) {
        SCOPED_TRACE(small);
        Button button({ .title = QStringLiteral("Sign in"), .small = small });
        const KitButton::Props &kit = button.KitButton::props();
        EXPECT_EQ(kit.style, style);
        EXPECT_EQ(kit.size, small ? KitButton::Size::sm : KitButton::Size::md);
        EXPECT_FALSE(kit.glyph.has_value());
        EXPECT_FALSE(kit.symbol.has_value());
        EXPECT_FALSE(kit.look.has_value());
        KitButton same({ .title = QStringLiteral("Sign in"), .style = style, .size = kit.size });
        EXPECT_EQ(button.sizeHint(), same.sizeHint());
        button.resize(button.sizeHint());
        same.resize(same.sizeHint());
        EXPECT_EQ(picture(button), picture(same));
    }
}

// A click runs the action of the props it has now, not of those it was made with.
template<typename Button> void expectAClickRunsTheActionOfThePresentProps()
{
    QStringList ran;
    Button button({ .title = QStringLiteral("One"), .action = [&ran] { ran.append(QStringLiteral("one")); } });
    button.click();
    button.setProps(
        { .title = QStringLiteral("Two"), .small = true, .action = [&ran] { ran.append(QStringLiteral("two")); } });
    EXPECT_EQ(button.text(), QStringLiteral("Two"));
    EXPECT_TRUE(button.props().small);
    button.click();
    EXPECT_EQ(ran, QStringList({ QStringLiteral("one"), QStringLiteral("two") }));
}

} // namespace quenby::test
