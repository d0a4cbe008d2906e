/*
 * Checks that UpdatePill::title gives a text when a non-empty version is offered and no install is
 * running, and nothing in the other cases.
 */
#include "Lifecycle/UpdatePill.h"

#include <QList>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

TEST(UpdatePillTest, TitleOnlyForAnOfferedVersionWhileNotInstalling)
{
    struct Row
    {
        std::optional<QString> available;
        bool installing;
        std::optional<QString> title;
    };
    // An empty version counts as none. The version is inserted as it stands, so the leading space
    // of " 2.0 beta" leaves two spaces in the title.
    const QList<Row> rows {
        { u"1.4.0"_s, false, u"Update to 1.4.0"_s },
        { u"1.4.0"_s, true, std::nullopt },
        { u""_s, false, std::nullopt },
        { std::nullopt, false, std::nullopt },
        { std::nullopt, true, std::nullopt },
        { u" 2.0 beta"_s, false, u"Update to  2.0 beta"_s },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.available.value_or(u"<none>"_s).toStdString() + (row.installing ? " installing" : ""));
        EXPECT_EQ(UpdatePill::title(row.available, row.installing), row.title);
    }
}
