#include "Shell/Library/LibraryCardWindow.h"

#include "Support/WidgetProbe.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

constexpr int windowCardHeight = 120;

// A card 120 points high holding one button that takes Tab, named after its item.
QWidget *windowCard(const QString &id)
{
    auto *card = new QWidget;
    card->setObjectName(id);
    card->setFixedHeight(windowCardHeight);
    auto *column = new QVBoxLayout(card);
    auto *button = new QPushButton(id);
    button->setObjectName(id);
    button->setFocusPolicy(Qt::TabFocus);
    column->addWidget(button);
    return card;
}

QStringList windowIds(int count)
{
    QStringList ids;
    for (int n = 0; n < count; ++n)
        ids.append(u"c%1"_s.arg(n));
    return ids;
}

// A field above a scroll area 600 points high holding the window, 1100 wide: four columns.
struct WindowPage
{
    // With `reusing`, a card let go is shown again for another item by taking its name, except
    // for items whose name starts "x" (cards of another shape).
    explicit WindowPage(bool reusing = false)
    {
        auto *column = new QVBoxLayout(&root);
        column->addWidget(field);
        auto *content = new QWidget;
        auto *inner = new QVBoxLayout(content);
        inner->setContentsMargins(0, 0, 0, 0);
        LibraryCardWindow::CardReuse reuse;
        if (reusing) {
            reuse = [this](QWidget *card, const QString &from, const QString &to) {
                if (to.startsWith(u'x') || card->objectName() != from)
                    return false;
                card->setObjectName(to);
                auto *button = card->findChild<QPushButton *>();
                button->setObjectName(to);
                button->setText(to);
                reused.append(to);
                return true;
            };
        }
        window = new LibraryCardWindow(
            [this](const QString &id) {
                built.append(id);
                return windowCard(id);
            },
            200, reuse);
        inner->addWidget(window);
        inner->addStretch(1);
        area->setWidgetResizable(true);
        area->setWidget(content);
        area->setFixedHeight(600);
        area->setFocusPolicy(Qt::NoFocus);
        column->addWidget(area);
        root.setAttribute(Qt::WA_DontShowOnScreen);
        root.resize(1100 + 40, 700);
        root.show();
        settle();
    }

    static void settle()
    {
        for (int turn = 0; turn < 4; ++turn) {
            QApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    void scrollTo(int y)
    {
        area->verticalScrollBar()->setValue(y);
        settle();
    }

    QWidget root;
    QLineEdit *field = new QLineEdit;
    QScrollArea *area = new QScrollArea;
    LibraryCardWindow *window = nullptr;
    QStringList built;
    QStringList reused;
};

// Every card made shows the item it stands for: its name is the item's.
void expectCardsNamedForTheirItems(const LibraryCardWindow &window)
{
    int shown = 0;
    for (const CardRow *row : window.rowsMade()) {
        for (const QString &id : row->items()) {
            const QWidget *card = row->card(id);
            ASSERT_NE(card, nullptr) << id.toStdString();
            EXPECT_EQ(card->objectName(), id);
            EXPECT_EQ(card->findChild<QPushButton *>()->text(), id);
            ++shown;
        }
    }
    EXPECT_GT(shown, 0);
}

TEST(LibraryCardWindowTest, OnlyTheRowsInViewAndAViewBeyondAreMadeAndTheRestCountTheirHeight)
{
    WindowPage page;
    page.window->setItems(windowIds(1000));
    page.settle();
    ASSERT_EQ(page.window->columns(), 4);
    // 250 rows of 120 points, 16 apart; the rows not made count a made row's height.
    EXPECT_EQ(page.window->height(), 250 * (windowCardHeight + 16) - 16);
    // 600 points shown and as far again below: nine rows or so, never the thousand cards.
    EXPECT_NE(page.window->card(u"c0"_s), nullptr);
    EXPECT_NE(page.window->card(u"c23"_s), nullptr);
    EXPECT_EQ(page.window->card(u"c999"_s), nullptr);
    EXPECT_LE(page.built.size(), 4 * 12);
    EXPECT_EQ(page.window->cardsBuilt(), page.built.size());

    // Scrolled to the end: the last cards are made where their row lies, the first let go.
    page.scrollTo(page.area->verticalScrollBar()->maximum());
    QWidget *last = page.window->card(u"c999"_s);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->mapTo(page.window, QPoint()).y(), 249 * (windowCardHeight + 16));
    EXPECT_EQ(page.window->card(u"c0"_s), nullptr);
    EXPECT_LE(page.window->rowsMade().size(), 16);
}

TEST(LibraryCardWindowTest, CardsLetGoAreShownAgainForItemsComingIntoViewFromTheNextTurn)
{
    WindowPage page(true);
    page.window->setItems(windowIds(1000));
    page.settle();
    ASSERT_FALSE(page.built.isEmpty());
    EXPECT_TRUE(page.reused.isEmpty());

    // Scrolled to the middle, then to the end: the rows at the end mostly show the cards the
    // rows before let go (a few screens' worth are kept), and build only the rest.
    page.scrollTo(page.area->verticalScrollBar()->maximum() / 2);
    const qsizetype before = page.built.size();
    page.scrollTo(page.area->verticalScrollBar()->maximum());
    EXPECT_GT(page.reused.size(), page.built.size() - before);
    ASSERT_NE(page.window->card(u"c999"_s), nullptr);
    EXPECT_FALSE(page.reused.isEmpty());
    EXPECT_EQ(page.window->cardsReused(), page.reused.size());
    EXPECT_EQ(page.window->card(u"c0"_s), nullptr);
    expectCardsNamedForTheirItems(*page.window);

    // Items the page cannot show in those cards are built.
    QStringList other;
    for (int n = 0; n < 40; ++n)
        other.append(u"x%1"_s.arg(n));
    page.scrollTo(0);
    const qsizetype reusedBefore = page.reused.size();
    page.window->setItems(other);
    page.settle();
    EXPECT_EQ(page.reused.size(), reusedBefore);
    EXPECT_TRUE(page.built.contains(u"x0"_s));
    expectCardsNamedForTheirItems(*page.window);
}

TEST(LibraryCardWindowTest, ACardLetGoIsNotShownForAnotherItemInTheSameTurn)
{
    WindowPage page(true);
    page.window->setItems(windowIds(40));
    page.settle();
    const QPointer<QWidget> c0 = page.window->card(u"c0"_s);
    ASSERT_FALSE(c0.isNull());
    // A click on c0 may be what changed the items: c0 keeps its item until the turn ends.
    QStringList others;
    for (int n = 100; n < 140; ++n)
        others.append(u"c%1"_s.arg(n));
    page.window->setItems(others);
    EXPECT_TRUE(page.reused.isEmpty());
    ASSERT_FALSE(c0.isNull());
    EXPECT_EQ(c0->objectName(), u"c0"_s);
    EXPECT_TRUE(c0->isHidden());
    expectCardsNamedForTheirItems(*page.window);
    // The next change, a turn later, shows the cards set aside again.
    page.settle();
    page.window->setItems(windowIds(40));
    page.settle();
    EXPECT_FALSE(page.reused.isEmpty());
    expectCardsNamedForTheirItems(*page.window);
}

TEST(LibraryCardWindowTest, ASearchShowsItemsComingIntoARowInTheCardsLeavingItWhereTheyStand)
{
    WindowPage page(true);
    page.window->setItems(windowIds(40));
    page.settle();
    const QPointer<QWidget> c0 = page.window->card(u"c0"_s);
    ASSERT_FALSE(c0.isNull());
    const qsizetype built = page.built.size();

    // c5 moves up to the first row, the rest of the first rows' items are new; "x" items take
    // no card of another. Nothing waits a turn: no card's click changed the items.
    QStringList typed { u"c5"_s, u"c100"_s, u"x1"_s, u"c101"_s, u"c102"_s };
    for (int n = 103; n < 140; ++n)
        typed.append(u"c%1"_s.arg(n));
    page.window->setItems(typed, LibraryCardWindow::Change::search);
    ASSERT_FALSE(c0.isNull());
    EXPECT_FALSE(c0->isHidden());
    EXPECT_NE(c0->objectName(), u"c0"_s);
    EXPECT_EQ(page.window->card(c0->objectName()), c0.data());
    EXPECT_FALSE(page.reused.isEmpty());
    EXPECT_FALSE(page.reused.contains(u"x1"_s));
    EXPECT_EQ(page.window->cardsReused(), page.reused.size());
    EXPECT_EQ(page.window->card(u"c0"_s), nullptr);
    // Built: the "x" item, and items beyond the cards that left.
    EXPECT_TRUE(page.built.mid(built).contains(u"x1"_s));
    EXPECT_LT(page.built.size() - built, typed.size() - page.reused.size());
    page.settle();
    EXPECT_EQ(page.window->items(), typed);
    expectCardsNamedForTheirItems(*page.window);
    EXPECT_EQ(page.window->card(u"c5"_s)->mapTo(page.window, QPoint()), QPoint(0, 0));

    // Shifted by one: each row shows its new items in the cards it has, except the card the
    // person is at, which keeps its item and moves with it.
    QPointer<QWidget> c100 = page.window->card(u"c100"_s);
    ASSERT_FALSE(c100.isNull());
    page.root.activateWindow();
    QApplication::setActiveWindow(&page.root);
    c100->findChild<QPushButton *>()->setFocus(Qt::TabFocusReason);
    QList<std::pair<QPointer<QWidget>, QPoint>> firstRows;
    for (const QString &id : typed.mid(2, 8)) {
        QWidget *card = page.window->card(id);
        ASSERT_NE(card, nullptr) << id.toStdString();
        firstRows.append({ card, card->mapTo(page.window, QPoint()) });
    }
    page.window->setItems(typed.mid(1), LibraryCardWindow::Change::search);
    page.settle();
    EXPECT_EQ(page.window->card(u"c100"_s), c100.data());
    EXPECT_EQ(c100->mapTo(page.window, QPoint()), QPoint(0, 0));
    EXPECT_EQ(QApplication::focusWidget(), c100->findChild<QPushButton *>());
    // The second row's cards stay in their row, c102's for the item coming into it.
    int secondRow = 0;
    for (const auto &[card, at] : std::as_const(firstRows)) {
        ASSERT_FALSE(card.isNull());
        if (at.y() != windowCardHeight + 16)
            continue;
        ++secondRow;
        EXPECT_FALSE(card->isHidden()) << card->objectName().toStdString();
        EXPECT_EQ(card->mapTo(page.window, QPoint()).y(), at.y()) << card->objectName().toStdString();
    }
    EXPECT_EQ(secondRow, 4);
    EXPECT_EQ(page.window->items(), typed.mid(1));
    expectCardsNamedForTheirItems(*page.window);
}

TEST(LibraryCardWindowTest, ASearchMovesTheCardsItKeepsAndBuildsOnlyThoseComingIntoView)
{
    WindowPage page;
    const QStringList all = windowIds(400);
    page.window->setItems(all);
    page.settle();
    QWidget *c8 = page.window->card(u"c8"_s);
    QWidget *c9 = page.window->card(u"c9"_s);
    ASSERT_NE(c8, nullptr);
    ASSERT_NE(c9, nullptr);
    const qsizetype before = page.built.size();

    // Every other item goes: c8 moves from the third row to the second, c9 is let go.
    QStringList even;
    for (qsizetype n = 0; n < all.size(); n += 2)
        even.append(all[n]);
    page.window->setItems(even);
    page.settle();
    EXPECT_EQ(page.window->items(), even);
    EXPECT_EQ(page.window->card(u"c8"_s), c8);
    EXPECT_EQ(c8->mapTo(page.window, QPoint()).y(), windowCardHeight + 16);
    EXPECT_EQ(page.window->card(u"c9"_s), nullptr);
    // Only cards that were not made before came: the even ones beyond those shown.
    for (qsizetype n = before; n < page.built.size(); ++n) {
        const int number = page.built[n].mid(1).toInt();
        EXPECT_EQ(number % 2, 0) << page.built[n].toStdString();
        EXPECT_GE(number, 2 * int(before / 2)) << page.built[n].toStdString();
    }

    // The same items again build nothing; a remade card is a new one, its neighbours stay.
    const qsizetype settled = page.built.size();
    page.window->setItems(even);
    EXPECT_EQ(page.built.size(), settled);
    QWidget *c10 = page.window->card(u"c10"_s);
    const QPointer<QWidget> old(c8);
    page.window->remake(u"c8"_s);
    page.window->setItems(even);
    page.settle();
    EXPECT_TRUE(old.isNull());
    EXPECT_NE(page.window->card(u"c8"_s), nullptr);
    EXPECT_EQ(page.window->card(u"c10"_s), c10);
    EXPECT_EQ(page.built.size(), settled + 1);

    // A repeated item shows once; none at all leaves no row.
    page.window->setItems({ u"c0"_s, u"c0"_s, u"c2"_s });
    page.settle();
    EXPECT_EQ(page.window->items(), (QStringList { u"c0"_s, u"c2"_s }));
    page.window->setItems({});
    page.settle();
    EXPECT_TRUE(page.window->rowsMade().isEmpty());
    EXPECT_EQ(page.window->height(), 0);
}

TEST(LibraryCardWindowTest, ColumnsFollowTheWidthAndKeepTheCards)
{
    WindowPage page;
    page.window->setItems(windowIds(40));
    page.settle();
    QWidget *c5 = page.window->card(u"c5"_s);
    ASSERT_NE(c5, nullptr);
    // Narrower than 1000 points: two columns, so c5 stands in the third row, on the right.
    page.root.resize(900, 700);
    page.settle();
    ASSERT_EQ(page.window->columns(), 2);
    EXPECT_EQ(page.window->card(u"c5"_s), c5);
    EXPECT_EQ(c5->mapTo(page.window, QPoint()).y(), 2 * (windowCardHeight + 16));
    EXPECT_GT(c5->mapTo(page.window, QPoint()).x(), page.window->width() / 2 - 16);
    EXPECT_EQ(page.window->height(), 20 * (windowCardHeight + 16) - 16);
}

TEST(LibraryCardWindowTest, TabWalksTheCardsInReadingOrderWhicheverRowWasMadeFirst)
{
    WindowPage page;
    page.window->setItems(windowIds(400));
    page.settle();
    // Rows further down are made first and kept, then the top ones again on the way back.
    page.scrollTo(10 * (windowCardHeight + 16));
    page.scrollTo(0);
    ASSERT_NE(page.window->card(u"c0"_s), nullptr);
    page.root.activateWindow();
    QApplication::setActiveWindow(&page.root);
    page.field->setFocus(Qt::TabFocusReason);
    QStringList reached;
    for (int step = 0; step < 12; ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        reached.append(QApplication::focusWidget()->objectName());
    }
    EXPECT_EQ(reached, windowIds(12));
    // And back.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), u"c10"_s);
}

} // namespace
