/*
 * Fixes the words shown for tabs and their controls: labels derived from a terminal tab's name or
 * a preview's address, and constant texts for the buttons.
 */
#include "Presentation/PaneTabsWords.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

// The number is read after the last hyphen, so my-shell-12 gives 12, and it is printed anew, which
// drops leading zeros and a plus sign. Anything that is not wholly ASCII digits after that sign
// falls back to the bare word, as does a value too large for 64 bits.
TEST(PaneTabsWordsTest, TerminalTabsAreNamedByTheirNumber)
{
    const struct
    {
        QString tab;
        QString label;
    } cases[] = {
        { u"zsh-2"_s, u"Terminal 2"_s },
        { u"my-shell-12"_s, u"Terminal 12"_s },
        { u"zsh-007"_s, u"Terminal 7"_s },
        { u"zsh"_s, u"Terminal"_s },
        { u"zsh-"_s, u"Terminal"_s },
        { u"zsh-x"_s, u"Terminal"_s },
        { u"zsh-2x"_s, u"Terminal"_s },
        { u"zsh-+3"_s, u"Terminal 3"_s },
        { u"zsh-+"_s, u"Terminal"_s },
        { u"zsh-\u0663"_s, u"Terminal"_s },
        { u"zsh- 2"_s, u"Terminal"_s },
        { u"zsh-99999999999999999999"_s, u"Terminal"_s },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tab.toStdString());
        EXPECT_EQ(PaneTabsWords::terminal(c.tab), c.label);
    }
}

TEST(PaneTabsWordsTest, PreviewsShowTheAddressWithoutItsScheme)
{
    const struct
    {
        std::optional<QString> address;
        QString label;
    } cases[] = {
        { u"http://localhost:3000/app"_s, u"localhost:3000/app"_s },
        { u"https://example.test/"_s, u"example.test/"_s },
        { u"https://example.test/?next=http://other.test"_s, u"example.test/?next=other.test"_s },
        { u"file:///tmp/a.html"_s, u"file:///tmp/a.html"_s },
        { u""_s, u"New preview"_s },
        { std::nullopt, u"New preview"_s },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.address.value_or(u"(none)"_s).toStdString());
        EXPECT_EQ(PaneTabsWords::preview(c.address), c.label);
    }
}

TEST(PaneTabsWordsTest, ControlsHaveTheirLabels)
{
    EXPECT_EQ(PaneTabsWords::newTerminal(), u"New terminal"_s);
    EXPECT_EQ(PaneTabsWords::newPreview(), u"New preview"_s);
    EXPECT_EQ(PaneTabsWords::openInSplit(), u"Open in split"_s);
    EXPECT_EQ(PaneTabsWords::closeTab(), u"Close"_s);
    EXPECT_EQ(PaneTabsWords::closePanel(), u"Close the panel"_s);
}

} // namespace
