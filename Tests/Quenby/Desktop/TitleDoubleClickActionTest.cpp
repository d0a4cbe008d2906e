/*
 * Lays down in one table how the desktop and its stored word lead to the action for a double click
 * on the title. Each desktop has one word that minimises and one that does nothing; the other
 * rows, whether unset, empty or unknown, give zoom. The settings are built by hand, so nothing is
 * read from the session.
 */
#include "Desktop/TitleDoubleClickAction.h"

#include "Desktop/TitleBarSetting.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

TEST(TitleDoubleClickActionTest, ActsOnTheDesktopsWordsExactlyAndZoomsOtherwise)
{
    using Desktop = TitleBarSetting::Desktop;
    struct Row
    {
        Desktop desktop;
        std::optional<QString> value;
        TitleDoubleClickAction action;
    };
    // The words count only on their own desktop and in their exact case: "minimize" minimises
    // under gnome but zooms under kde, and "Minimize" does the reverse.
    const Row rows[] = {
        { Desktop::gnome, std::nullopt, TitleDoubleClickAction::zoom },
        { Desktop::gnome, u"toggle-maximize"_s, TitleDoubleClickAction::zoom },
        { Desktop::gnome, u"minimize"_s, TitleDoubleClickAction::minimize },
        { Desktop::gnome, u"none"_s, TitleDoubleClickAction::none },
        { Desktop::gnome, u"Minimize"_s, TitleDoubleClickAction::zoom },
        { Desktop::gnome, u"Nothing"_s, TitleDoubleClickAction::zoom },
        { Desktop::gnome, u"toggle-shade"_s, TitleDoubleClickAction::zoom },
        { Desktop::gnome, u"toggle-maximize-vertically"_s, TitleDoubleClickAction::zoom },
        { Desktop::gnome, u"lower"_s, TitleDoubleClickAction::zoom },
        { Desktop::gnome, u"menu"_s, TitleDoubleClickAction::zoom },
        { Desktop::gnome, u""_s, TitleDoubleClickAction::zoom },
        { Desktop::kde, std::nullopt, TitleDoubleClickAction::zoom },
        { Desktop::kde, u"Maximize"_s, TitleDoubleClickAction::zoom },
        { Desktop::kde, u"Minimize"_s, TitleDoubleClickAction::minimize },
        { Desktop::kde, u"Nothing"_s, TitleDoubleClickAction::none },
        { Desktop::kde, u"minimize"_s, TitleDoubleClickAction::zoom },
        { Desktop::kde, u"none"_s, TitleDoubleClickAction::zoom },
        { Desktop::kde, u"Shade"_s, TitleDoubleClickAction::zoom },
        { Desktop::kde, u"Maximize (vertical only)"_s, TitleDoubleClickAction::zoom },
        { Desktop::kde, u"Close"_s, TitleDoubleClickAction::zoom },
    };
    for (const Row &row : rows) {
        // An unset value is spelled out so that a failure trace tells "gnome: (unset)" from the
        // row with an empty string.
        const QString name
            = (row.desktop == Desktop::kde ? u"kde: "_s : u"gnome: "_s) + row.value.value_or(u"(unset)"_s);
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(titleDoubleClickAction({ row.desktop, row.value }), row.action);
    }
}

} // namespace
} // namespace quenby
