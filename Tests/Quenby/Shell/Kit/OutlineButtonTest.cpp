/*
 * Runs the shared title-button checks on OutlineButton: once for size, outline style and bare
 * title, once for the action a click runs.
 */
#include "Shell/Kit/OutlineButton.h"

#include "Quenby/Shell/Kit/TitleButtonChecks.h"

#include <gtest/gtest.h>

namespace quenby::test {
namespace {

TEST(OutlineButtonTest, IsTheKitOutlineButtonOfItsSizeWithTheTitleAlone)
{
    expectTheKitButtonOfItsSizeWithTheTitleAlone<OutlineButton>(KitButton::Style::outline);
}

TEST(OutlineButtonTest, AClickRunsTheActionOfThePresentProps)
{
    expectAClickRunsTheActionOfThePresentProps<OutlineButton>();
}

} // namespace
} // namespace quenby::test
