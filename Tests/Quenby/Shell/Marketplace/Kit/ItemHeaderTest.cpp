/*
 * Builds ItemHeader with different props and reads back its parts: the optional menu button, the
 * font of the name and the wrapping line beside the tile. Props left out keep their defaults, so
 * each test names only what it is about.
 */
#include "Shell/Marketplace/Kit/ItemHeader.h"

#include "Design/WorkspaceFont.h"
#include "Presentation/RowAction.h"
#include "Shell/Kit/RowMenuButton.h"
#include "Support/WidgetProbe.h"

#include <QAction>
#include <QLabel>
#include <QMenu>

#include <gtest/gtest.h>

using namespace quenby;
using namespace quenby::test;
using namespace Qt::Literals::StringLiterals;

TEST(ItemHeaderTest, TheMenuButtonShowsOnlyWhenThereIsAnAction)
{
    ItemHeader empty({ .name = u"github"_s, .line = u"Issues and pulls"_s });
    EXPECT_EQ(empty.menuButton(), nullptr);
    // Searching the children as well rules out a button that was built but is not reported by the
    // accessor.
    EXPECT_EQ(empty.findChild<RowMenuButton *>(), nullptr);

    // Declared before the header whose callback refers to it, so it is destroyed later.
    QList<RowAction> ran;
    ItemHeader one({ .name = u"github"_s,
        .line = u"Issues and pulls"_s,
        .menu = { RowAction::remove },
        .runMenu = [&ran](const RowAction &action) { ran.append(action); } });
    ASSERT_NE(one.menuButton(), nullptr);
    EXPECT_EQ(one.menuButton()->props().label, u"More for github"_s);
    QMenu *menu = one.menuButton()->menu();
    ASSERT_NE(menu, nullptr);
    ASSERT_FALSE(menu->actions().isEmpty());
    // Triggers the entry without opening the menu. The callback must receive the same action that
    // was listed in the props.
    menu->actions().first()->trigger();
    EXPECT_EQ(ran, QList<RowAction> { RowAction::remove });
}

TEST(ItemHeaderTest, MonoNamesUseTheMonoFaceAndOthersAreTightened)
{
    ItemHeader mono({ .name = u"io.github/server"_s, .mono = true });
    const QFont monoFont = mono.nameLabel()->font();
    EXPECT_EQ(monoFont.family(), WorkspaceFont::mono(23).family());
    EXPECT_EQ(WorkspaceFont::size(monoFont), 23);
    // The mono name keeps its natural spacing, while the other face is drawn 0.6 closer below.
    EXPECT_EQ(monoFont.letterSpacing(), 0);

    ItemHeader plain({ .name = u"Reviewer"_s });
    const QFont plainFont = plain.nameLabel()->font();
    EXPECT_EQ(plainFont.family(), WorkspaceFont::font(26).family());
    EXPECT_EQ(WorkspaceFont::size(plainFont), 26);
    // Qt keeps letter spacing in 64ths of a point.
    EXPECT_NEAR(plainFont.letterSpacing(), -0.6, 1.0 / 64);
    // The name can be selected with the mouse. The flags are masked because others may be set too.
    EXPECT_TRUE(plain.nameLabel()->textInteractionFlags() & Qt::TextSelectableByMouse);
}

TEST(ItemHeaderTest, TheLineWrapsInsteadOfBeingCut)
{
    auto *tile = new QWidget;
    tile->setFixedSize(64, 64);
    ItemHeader header({ .name = u"Reviewer"_s,
        .line = u"Reads every change in a pull request and leaves careful comments about what could go wrong"_s,
        .tile = tile });
    layOut(header, 320);
    EXPECT_TRUE(header.lineLabel()->wordWrap());
    // Asks for at least two full lines: with a 16 px line, the height must be over 31, so 32
    // passes.
    EXPECT_GT(header.lineLabel()->height(), 2 * header.lineLabel()->fontMetrics().height() - 1);
    EXPECT_EQ(tile->geometry().topLeft(), QPoint(0, 0));
    // The tile fills the first 64 pixels from the left edge, so the name can start only after
    // those and the spacing.
    EXPECT_GE(header.nameLabel()->x(), 64 + ItemHeader::spacing);
}
