/*
 * Checks the actions of a row's menu as plain values: their words, equality, shortcut, danger and
 * whether a dialog follows. An action is either one of a fixed set or a custom one made from its
 * own words, and those words take part in comparing and hashing. The tables pair an action with
 * its expected facts, so a new action or a changed word needs a matching row here.
 */
#include "Presentation/RowAction.h"

#include <QSet>

#include <optional>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

TEST(RowAction, EveryCaseShowsItsMenuWords)
{
    struct TitleCase
    {
        RowAction action;
        QString title;
    };
    // The ellipsis in these titles is the single character, which matters because it goes together
    // with opening a dialog. The trailing underscore in delete_ is needed since delete is a C++
    // keyword.
    const QList<TitleCase> cases {
        { RowAction::open, u"Open"_s },
        { RowAction::rename, u"Rename…"_s },
        { RowAction::duplicate, u"Duplicate"_s },
        { RowAction::addToBoard, u"Add to board…"_s },
        { RowAction::update, u"Update"_s },
        { RowAction::reconnect, u"Reconnect…"_s },
        { RowAction::pasteKey, u"Paste a key…"_s },
        { RowAction::replaceValue, u"Replace value…"_s },
        { RowAction::useIn, u"Use in…"_s },
        { RowAction::makeLead, u"Make lead"_s },
        { RowAction::stopAll, u"Stop all"_s },
        { RowAction::endAll, u"End all…"_s },
        { RowAction::removeFromBoard, u"Remove from board"_s },
        { RowAction::unlink, u"Unlink"_s },
        { RowAction::end, u"End…"_s },
        { RowAction::delete_, u"Delete…"_s },
        { RowAction::remove, u"Remove from My library…"_s },
        { RowAction::removeItem, u"Remove…"_s },
        { RowAction::customTitled(u"Edit as JSON"_s), u"Edit as JSON"_s },
    };
    for (const TitleCase &entry : cases) {
        SCOPED_TRACE(entry.title.toStdString());
        EXPECT_EQ(entry.action.title(), entry.title);
    }
}

TEST(RowAction, CustomActionsAreEqualOnlyWithTheSameWords)
{
    const RowAction json = RowAction::customTitled(u"Edit as JSON"_s);
    EXPECT_EQ(json, RowAction::customTitled(u"Edit as JSON"_s));
    EXPECT_NE(json, RowAction::customTitled(u"Edit as form"_s));
    EXPECT_NE(json, RowAction(RowAction::open));
    // Words that happen to match a fixed case's title do not make the custom action that case.
    EXPECT_NE(RowAction::customTitled(u"Open"_s), RowAction(RowAction::open));

    // Five entries shrink to 3: the JSON action given twice, the form action, and open given
    // twice. This works only if equal actions also hash alike.
    const QSet<RowAction> set { json, RowAction::customTitled(u"Edit as JSON"_s),
        RowAction::customTitled(u"Edit as form"_s), RowAction::open, RowAction::open };
    EXPECT_EQ(set.size(), 3);
}

TEST(RowAction, ShortcutsDangerAndDialogsFollowTheMenuTable)
{
    struct FactsCase
    {
        RowAction action;
        // No shortcut is expressed as an empty optional, not as an empty string.
        std::optional<QString> shortcut;
        bool destructive;
        // Agrees with the title in each row below: true where it ends in the ellipsis, as in
        // "Rename…", and false where it does not, as in "Stop all".
        bool opensModal;
    };
    // Danger and dialogs are separate facts: end opens a dialog without being destructive, while
    // delete_, remove and removeItem are both. The custom rows have no shortcut and are not
    // destructive, so their words decide nothing but the dialog.
    const QList<FactsCase> cases {
        { RowAction::open, u"Return"_s, false, false },
        { RowAction::rename, u"Ctrl+R"_s, false, true },
        { RowAction::duplicate, u"Ctrl+D"_s, false, false },
        { RowAction::addToBoard, std::nullopt, false, true },
        { RowAction::makeLead, std::nullopt, false, false },
        { RowAction::stopAll, std::nullopt, false, false },
        // Ending keeps the agent's files for a while, so it is not drawn as dangerous.
        { RowAction::endAll, std::nullopt, false, true },
        { RowAction::end, std::nullopt, false, true },
        { RowAction::removeFromBoard, std::nullopt, false, false },
        { RowAction::delete_, u"Ctrl+Backspace"_s, true, true },
        { RowAction::remove, std::nullopt, true, true },
        { RowAction::removeItem, std::nullopt, true, true },
        { RowAction::customTitled(u"Export…"_s), std::nullopt, false, true },
        // Three full stops are not the ellipsis character.
        { RowAction::customTitled(u"Export..."_s), std::nullopt, false, false },
        { RowAction::customTitled(QString()), std::nullopt, false, false },
    };
    for (const FactsCase &entry : cases) {
        SCOPED_TRACE(entry.action.title().toStdString());
        EXPECT_EQ(entry.action.shortcut(), entry.shortcut);
        EXPECT_EQ(entry.action.destructive(), entry.destructive);
        EXPECT_EQ(entry.action.opensModal(), entry.opensModal);
    }
}
