/*
 * Runs the title button checks shared through TitleButtonChecks.h against InkButton, naming just
 * the button type and the ink style it must have.
 */
#include "Shell/Kit/InkButton.h"

#include "Quenby/Shell/Kit/TitleButtonChecks.h"

#include <gtest/gtest.h>

namespace quenby::test {
namespace {

TEST(InkButtonTest, IsTheKitInkButtonOfItsSizeWithTheTitleAlone)
{
    expectTheKitButtonOfItsSizeWithTheTitleAlone<InkButton>(KitButton::Style::ink);
}

TEST(InkButtonTest, AClickRunsTheActionOfThePresentProps)
{
    expectAClickRunsTheActionOfThePresentProps<InkButton>();
}

} // namespace
} // namespace quenby::test
