/*
 * Drives one LaunchPicker through its box, its list and its props: it opens on a click, reports a
 * pick through the `choose` callback and closes. Locking it must close an open list and keep it
 * shut. The tile and the runtime tag come and go with the props. A shared helper supplies three
 * rows, and a list in the test collects what was chosen.
 */
#include "Shell/Sheets/LaunchPicker.h"

#include "Shell/Kit/KitAnchoredLayer.h"
#include "Shell/Kit/KitMenuList.h"
#include "Shell/Kit/MenuRow.h"
#include "Shell/Kit/RuntimeTag.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

// The callback writes into `chosen`, so that list must outlive the picker. The first row's empty
// string stands for no board, and "brd-1" is preselected.
LaunchPicker::Props pickerProps(QList<QVariant> *chosen)
{
    return {
        .label = u"Board"_s,
        .glyph = KitGlyph::board,
        .title = u"Launch week"_s,
        .rows = { { QVariant(QString()), u"Not on a board"_s, std::nullopt },
            { QVariant(u"brd-1"_s), u"Launch week"_s, KitGlyph::board },
            { QVariant(u"brd-2"_s), u"Other"_s, KitGlyph::board } },
        .chosen = QVariant(u"brd-1"_s),
        .choose = [chosen](const QVariant &id) { chosen->append(id); },
    };
}

} // namespace

TEST(LaunchPickerTest, OpensItsListWithTheChoiceMarkedAndClosesOnAPick)
{
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    QList<QVariant> chosen;
    auto *picker = new LaunchPicker(pickerProps(&chosen));
    column->addWidget(picker);
    column->addStretch(1);
    window.resize(500, 500);
    window.show();

    picker->button()->click();
    ASSERT_TRUE(picker->isOpen());
    ASSERT_NE(picker->list(), nullptr);
    const QList<KitMenuList::Row> &rows = picker->list()->rows();
    ASSERT_EQ(rows.size(), 3);
    QList<bool> marked;
    for (const KitMenuList::Row &row : rows)
        marked.append(static_cast<MenuRow *>(row.widget)->props().selected);
    // One mark, on the row whose id equals the props' chosen value.
    EXPECT_EQ(marked, (QList<bool> { false, true, false }));

    picker->pick(2);
    EXPECT_FALSE(picker->isOpen());
    // The pick is only reported. The props still say "brd-1", since the owner is the one to pass
    // the new choice back.
    EXPECT_EQ(chosen, QList<QVariant> { QVariant(u"brd-2"_s) });
    // A second click on the box closes an open list again.
    picker->button()->click();
    picker->button()->click();
    EXPECT_FALSE(picker->isOpen());
}

TEST(LaunchPickerTest, ALockedPickerShowsItsChoiceAndNeverOpens)
{
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    QList<QVariant> chosen;
    LaunchPicker::Props props = pickerProps(&chosen);
    auto *picker = new LaunchPicker(props);
    column->addWidget(picker);
    window.show();
    // Open first, so that the lock has a list to take away.
    picker->setOpen(true);
    ASSERT_TRUE(picker->isOpen());
    // Locked while open: the list goes.
    props.locked = true;
    picker->setProps(props);
    EXPECT_FALSE(picker->isOpen());
    picker->button()->click();
    // The lock must hold against code as well as against a click, so both ways of opening are
    // tried.
    picker->setOpen(true);
    EXPECT_FALSE(picker->isOpen());
    EXPECT_FALSE(picker->button()->isEnabled());
    EXPECT_EQ(picker->titleLabel()->text(), u"Launch week"_s);
    EXPECT_TRUE(chosen.isEmpty());
}

TEST(LaunchPickerTest, ShowsATileAndARuntimeTagOnlyWhenGiven)
{
    const struct
    {
        const char *name;
        std::optional<QString> tile;
        std::optional<QString> runtime;
        bool tiled;
        bool tagged;
    } cases[] = {
        { "glyph only", std::nullopt, std::nullopt, false, false },
        { "tile", u"Writer"_s, std::nullopt, true, false },
        { "empty runtime", u"Writer"_s, QString(), true, false },
        { "tile and runtime", u"Writer"_s, u"claude-code"_s, true, true },
    };
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    QList<QVariant> chosen;
    auto *picker = new LaunchPicker(pickerProps(&chosen));
    column->addWidget(picker);
    window.show();
    for (const auto &scene : cases) {
        SCOPED_TRACE(scene.name);
        LaunchPicker::Props props = pickerProps(&chosen);
        props.tile = scene.tile;
        props.runtime = scene.runtime;
        picker->setProps(props);
        // The two pieces hide differently: the tile does not exist without its prop, while the tag
        // exists throughout and is only hidden. An empty runtime counts as none.
        EXPECT_EQ(picker->tile() != nullptr, scene.tiled);
        EXPECT_EQ(picker->runtimeTag()->isVisibleTo(picker), scene.tagged);
    }
}
