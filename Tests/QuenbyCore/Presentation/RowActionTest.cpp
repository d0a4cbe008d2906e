#include "Presentation/RowAction.h"

#include <QSet>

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

    const QSet<RowAction> set { json, RowAction::customTitled(u"Edit as JSON"_s),
        RowAction::customTitled(u"Edit as form"_s), RowAction::open, RowAction::open };
    EXPECT_EQ(set.size(), 3);
}
