/*
 * Draws MarketLibraryItems into a real page column and watches which views it asks for. The `make`
 * callback records each id it is asked for, so comparing that record after a draw tells kept views
 * from new ones. The same sequence of draws runs for cards and for the list, since both layouts
 * must reuse views in the same way. A last test redraws from inside a card's own click, where the
 * old card has to outlive the signal it is still sending.
 */
#include "Shell/Marketplace/Kit/MarketLibraryItems.h"

#include "Shell/Library/LibraryCardWindow.h"
#include "Shell/Library/LibraryRow.h"
#include "Shell/Library/LibraryTable.h"
#include "Shell/Marketplace/Kit/AddYourOwnRow.h"

#include <QCoreApplication>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

// A page column with the pieces in it; every view made is counted by id, and a card's button
// runs `clicked` with its id.
struct ItemsPage
{
    // The callbacks capture `this`, so an ItemsPage must stay where it was built and not be copied
    // or moved.
    explicit ItemsPage(LibraryViews::Layout layout)
    {
        column = new QVBoxLayout(&page);
        items = std::make_unique<MarketLibraryItems>(
            MarketLibraryItems::Props { .section = LibraryViews::Section::skills,
                .layout = layout,
                .ownTitle = u"Your own"_s,
                .ownNote = u"Not in Explore. Only you can add these."_s,
                .make =
                    [this](const QString &id, bool card) -> QWidget * {
                        // Noted before the view is built, so `made` holds the ids in the order in
                        // which they were asked for.
                        made.append(id);
                        if (!card)
                            return new LibraryRow(LibraryItem { .title = id }, {});
                        auto *button = new QPushButton(id);
                        // `clicked` is looked up at the moment of the click, so a test can set it
                        // after the cards are drawn. With the button as context, the connection
                        // ends with the button.
                        QObject::connect(button, &QPushButton::clicked, button, [this, id] {
                            if (clicked)
                                clicked(id);
                        });
                        return button;
                    },
                .own = [this](const LibraryViews::OwnWay &way) { ways.append(way.id); } },
            *column);
        page.resize(1100, 800);
        page.show();
    }

    // `items` is declared after `page` and so is destroyed before it, while the column it was
    // built on still exists.
    QWidget page;
    QVBoxLayout *column = nullptr;
    std::unique_ptr<MarketLibraryItems> items;
    QStringList made;
    QStringList ways;
    std::function<void(const QString &)> clicked;
};

} // namespace

TEST(MarketLibraryItemsTest, OnlyNewAndChangedItemsAreMadeInBothLayouts)
{
    // One draw and the ids it should newly make. Each step builds on the views left by the step
    // before, so the order of the table matters.
    struct Step
    {
        const char *name;
        QStringList catalog;
        QStringList own;
        bool ownGroup;
        QSet<QString> changed;
        QStringList made;
    };
    // In the fifth step "b" and "x" are marked changed but are in neither list, so nothing is
    // made. In the sixth nothing is marked, yet both are made, because their views went when they
    // left the lists.
    const Step steps[] = {
        { "the first draw makes all", { u"a"_s, u"b"_s, u"c"_s }, { u"x"_s }, true, {}, { u"a"_s, u"b"_s, u"c"_s, u"x"_s } },
        { "the same draw makes none", { u"a"_s, u"b"_s, u"c"_s }, { u"x"_s }, true, {}, {} },
        { "two neighbours changed are both made again", { u"a"_s, u"b"_s, u"c"_s }, { u"x"_s }, true,
            { u"a"_s, u"b"_s }, { u"a"_s, u"b"_s } },
        { "a new order moves the kept views", { u"c"_s, u"a"_s, u"b"_s }, { u"x"_s }, true, {}, {} },
        { "one that left and came back is made again", { u"c"_s, u"a"_s }, {}, false, { u"b"_s, u"x"_s }, {} },
        { "back again", { u"c"_s, u"a"_s, u"b"_s }, { u"x"_s }, true, {}, { u"b"_s, u"x"_s } },
    };
    // Each layout starts with a fresh page, as the first step expects that no view exists yet.
    for (const LibraryViews::Layout layout : { LibraryViews::Layout::cards, LibraryViews::Layout::list }) {
        ItemsPage page(layout);
        for (const Step &step : steps) {
            SCOPED_TRACE(step.name);
            // Cleared before each draw, so the comparison below sees this step's views alone.
            page.made.clear();
            page.items->draw(step.catalog, step.own, step.ownGroup, step.changed);
            QCoreApplication::processEvents();
            EXPECT_EQ(page.made, step.made);
            const bool cards = layout == LibraryViews::Layout::cards;
            for (const QString &id : step.catalog + step.own) {
                EXPECT_EQ(cards ? page.items->card(id) != nullptr : page.items->row(id) != nullptr, true)
                    << id.toStdString();
            }
            if (cards) {
                EXPECT_EQ(page.items->grid()->items(), step.catalog);
                EXPECT_EQ(page.items->ownGrid()->items(), step.own);
            } else {
                // Without "x" among the own items, as in the fifth step, its row must no longer be
                // found.
                EXPECT_EQ(page.items->row(u"x"_s) != nullptr, step.own.contains(u"x"_s));
                QStringList rows;
                // Walks the table in its own order and keeps the pieces that are rows of known
                // ids, passing over anything else. After the fourth step this must read c, a, b,
                // x, which shows that kept rows were moved and not just left in place.
                for (QWidget *piece : page.items->table()->content()) {
                    for (const QString &id : step.catalog + step.own) {
                        if (page.items->row(id) == piece)
                            rows.append(id);
                    }
                }
                EXPECT_EQ(rows, step.catalog + step.own);
            }
            // The row may not exist at all, so the pointer is tested first; both a missing and a
            // hidden row count as no own group.
            EXPECT_EQ(page.items->ownRow() && page.items->ownRow()->isVisibleTo(&page.page), step.ownGroup);
        }
    }
}

TEST(MarketLibraryItemsTest, ACardChangedByItsOwnClickIsLetGoOnlyAfterTheClick)
{
    ItemsPage page(LibraryViews::Layout::cards);
    page.items->draw({ u"a"_s, u"b"_s }, {}, true, {});
    // Marks the clicked card itself as changed, so its replacement is made while the old button is
    // still inside its clicked signal.
    page.clicked = [&page](const QString &id) { page.items->draw({ u"a"_s, u"b"_s }, {}, true, { id }); };
    QPointer<QWidget> first = page.items->card(u"a"_s);
    ASSERT_TRUE(first);
    // click() runs the handler before it returns, so the next line already sees the result of the
    // redraw.
    qobject_cast<QPushButton *>(first.data())->click();
    EXPECT_NE(page.items->card(u"a"_s), first.data());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(first) << "the old card goes once the click is over";
    // The own group was asked for with no items in it, and its row must be there all the same.
    ASSERT_NE(page.items->ownRow(), nullptr);
}
