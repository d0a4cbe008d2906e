/*
 * Checks when a row asks its content function for a view, and what becomes of the view it had.
 * CountingContent plays that function and counts its calls, which are compared with the row's own
 * count of builds. The function is given the current view to reuse, and the row keeps or swaps its
 * view according to what comes back.
 */
#include "Shell/Chat/ThreadRow.h"

#include "Shell/Chat/ConversationStyle.h"

#include <QLabel>
#include <QPointer>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

ConversationItem prompt(qint64 id, const QString &text)
{
    return { id, ConversationItem::User { text }, std::nullopt };
}

// Content that reuses a label for a prompt and makes a new one for any other kind, counting
// how often it was asked.
struct CountingContent
{
    int calls = 0;
    ThreadRow::Content content()
    {
        // Captures this, so the CountingContent must outlive the row; both tests declare it first.
        return [this](const ConversationItem &item, QWidget *reuse, QWidget *parent) -> QWidget * {
            ++calls;
            const auto *user = std::get_if<ConversationItem::User>(&item.kind);
            if (!user)
                return new QLabel(u"other"_s, parent);
            auto *label = qobject_cast<QLabel *>(reuse);
            // A view of another kind is a QLabel too, so the cast alone can't tell them apart and
            // the text decides.
            if (!label || label->text() == u"other"_s)
                label = new QLabel(parent);
            label->setText(user->text);
            return label;
        };
    }
};

TEST(ThreadRowTest, RebuildsOnlyWhenItemStyleNameOrConnectFlagChanges)
{
    CountingContent counting;
    const ThreadRow::Props first { prompt(1, u"hi"_s), ConversationStyle::page(), u"Ada"_s, false };
    ThreadRow row(first, counting.content());
    EXPECT_EQ(row.builds(), 1);

    EXPECT_FALSE(row.setProps(first));
    // A style built again from the same values is the same style.
    EXPECT_FALSE(row.setProps({ prompt(1, u"hi"_s), ConversationStyle::page(), u"Ada"_s, false }));
    EXPECT_EQ(row.builds(), 1);

    // Each entry differs from the one before it in a single field: text, style, name, then flag. A
    // field left out of the comparison would fail at its own step.
    const ThreadRow::Props changes[] = {
        { prompt(1, u"hello"_s), ConversationStyle::page(), u"Ada"_s, false },
        { prompt(1, u"hello"_s), ConversationStyle::card(1), u"Ada"_s, false },
        { prompt(1, u"hello"_s), ConversationStyle::card(1), u"Grace"_s, false },
        { prompt(1, u"hello"_s), ConversationStyle::card(1), u"Grace"_s, true },
    };
    int builds = 1;
    for (const ThreadRow::Props &props : changes) {
        EXPECT_TRUE(row.setProps(props));
        EXPECT_EQ(row.builds(), ++builds);
    }
    // One build at construction and four changes make five calls, so the refused updates above
    // asked for nothing.
    EXPECT_EQ(counting.calls, builds);
}

TEST(ThreadRowTest, KeepsAReusedViewAndReplacesOneOfAnotherKind)
{
    CountingContent counting;
    ThreadRow row({ prompt(1, u"hi"_s), ConversationStyle::page(), QString(), false }, counting.content());
    // Becomes null if the label is deleted, which lets the checks below tell a detached view from
    // a destroyed one.
    const QPointer<QWidget> first = row.content();
    ASSERT_TRUE(first);

    row.setProps({ prompt(1, u"hello"_s), ConversationStyle::page(), QString(), false });
    EXPECT_EQ(row.content(), first.data());
    EXPECT_EQ(qobject_cast<QLabel *>(row.content())->text(), u"hello"_s);

    // The id stays 1 and only the kind changes, so a matching id is not enough to keep a view.
    row.setProps({ { 1, ConversationItem::Notice { u"n"_s }, std::nullopt }, ConversationStyle::page(), QString(),
        false });
    EXPECT_NE(row.content(), first.data());
    // The old view leaves the row at once, so nothing finds two views in one row.
    ASSERT_TRUE(first);
    EXPECT_EQ(first->parent(), nullptr);
    EXPECT_EQ(row.findChildren<QLabel *>().size(), 1);
}

} // namespace
