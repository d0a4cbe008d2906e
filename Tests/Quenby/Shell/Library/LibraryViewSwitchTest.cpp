/*
 * Exercises the two-segment switch between cards and list, from the click through the section's
 * binding to the JSON kept in a defaults store. The fixture puts a new in-memory store behind the
 * shared LibraryLayouts for each test, and onPage() places a switch for one section on the
 * fixture's page. Later cases read accessibility data and sample pixels of the drawn control, so
 * they depend on its exact geometry. The last two draw the symbols and both choices, the latter
 * against a golden picture.
 */
#include "Shell/Library/LibraryViewSwitch.h"

#include "Design/ScopedAppearance.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/SymbolImage.h"
#include "Shell/Library/LibraryLayouts.h"
#include "Support/JSONValue.h"
#include "Support/MemoryDefaultsStore.h"
#include "Support/RenderSheet.h"
#include "Support/WidgetProbe.h"
#include "Design/WorkspaceTheme.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

using LibraryViews::Layout;
using LibraryViews::Section;

class LibraryViewSwitchTest : public ::testing::Test
{
protected:
    LibraryViewSwitchTest()
    {
        WorkspaceFont::registerUnbundled();
        // LibraryLayouts is shared by the whole process, so state from an earlier test is cleared
        // before this test's store goes in; the destructor clears it again for whatever runs next.
        LibraryLayouts::resetForTests();
        LibraryLayouts::install(store);
    }
    ~LibraryViewSwitchTest() override { LibraryLayouts::resetForTests(); }

    // Attaches a layout to the fixture's single page, so a test calls it once. The stretch below
    // the switch takes the spare height, and the page is laid out 200 wide with margins of 10.
    LibraryViewSwitch &onPage(Section section)
    {
        auto *control = new LibraryViewSwitch({ LibraryLayouts::shared().binding(section) });
        KitLayout::Column({ control, KitLayout::Stretch {} }, 0, QMargins(10, 10, 10, 10)).attachTo(&page);
        test::layOut(page, 200);
        return *control;
    }

    // Gives the whole stored value as JSON, not one section's entry, so the comparisons also show
    // that no other section was written.
    [[nodiscard]] QByteArray written() const
    {
        return store->values().value(LibraryViews::Memory::defaultsKey).toJSON();
    }

    std::shared_ptr<MemoryDefaultsStore> store = std::make_shared<MemoryDefaultsStore>();
    QWidget page;
};

TEST_F(LibraryViewSwitchTest, ClickingASegmentWritesTheSectionsLayoutAndAgainRewritesIt)
{
    LibraryViewSwitch &control = onPage(Section::teams);
    QAbstractButton *cards = test::byIdentifier<QAbstractButton>(page, u"library-view-cards"_s);
    QAbstractButton *list = test::byIdentifier<QAbstractButton>(page, u"library-view-list"_s);
    ASSERT_NE(cards, nullptr);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(control.button(Layout::list), list);
    EXPECT_TRUE(cards->isChecked());
    EXPECT_FALSE(list->isChecked());

    QTest::mouseClick(list, Qt::LeftButton);
    // The expected text goes through JSONValue as well, so spacing in the literal does not matter
    // to the comparison.
    EXPECT_EQ(written(), JSONValue::fromJSON(R"({"teams":"list"})").toJSON());
    EXPECT_EQ(LibraryLayouts::shared().layout(Section::teams), Layout::list);
    EXPECT_TRUE(list->isChecked());
    EXPECT_FALSE(cards->isChecked());
    EXPECT_EQ(store->changes(), 1);

    // A click on the segment already chosen is still a write: the count goes from 1 to 2 while the
    // stored value stays the same.
    QTest::mouseClick(list, Qt::LeftButton);
    EXPECT_EQ(store->changes(), 2);
    EXPECT_EQ(written(), JSONValue::fromJSON(R"({"teams":"list"})").toJSON());

    QTest::mouseClick(cards, Qt::LeftButton);
    EXPECT_EQ(written(), JSONValue::fromJSON(R"({"teams":"cards"})").toJSON());
    EXPECT_TRUE(cards->isChecked());
}

TEST_F(LibraryViewSwitchTest, AForcedLayoutKeepsShowingWhileTheClickStillWrites)
{
    // The forced layout is set before the switch is made and wins over the stored one: the store
    // ends with cards while list stays checked.
    LibraryLayouts::render().insert(Section::skills, Layout::list);
    onPage(Section::skills);
    QAbstractButton *cards = test::byIdentifier<QAbstractButton>(page, u"library-view-cards"_s);
    QAbstractButton *list = test::byIdentifier<QAbstractButton>(page, u"library-view-list"_s);
    EXPECT_TRUE(list->isChecked());
    QTest::mouseClick(cards, Qt::LeftButton);
    EXPECT_EQ(written(), JSONValue::fromJSON(R"({"skills":"cards"})").toJSON());
    EXPECT_TRUE(list->isChecked());
    EXPECT_FALSE(cards->isChecked());
}

TEST_F(LibraryViewSwitchTest, SegmentsCarryTooltipsLabelsAndTheSelectedState)
{
    LibraryLayouts::shared().set(Layout::list, Section::profiles);
    LibraryViewSwitch &control = onPage(Section::profiles);
    // Two segments of 34 by 30 with 2 around them: 2 + 34 + 34 + 2 = 72 wide and 2 + 30 + 2 = 34
    // high. The pixel samples in the next test count on these figures.
    EXPECT_EQ(control.size(), QSize(72, 34));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&control)->text(QAccessible::Name), u"View"_s);
    // Both segments stay reachable on their own inside the one container.
    const QList<QObject *> reachable = test::accessibleTree(page);
    EXPECT_TRUE(reachable.contains(&control));
    EXPECT_TRUE(reachable.contains(control.button(Layout::cards)));
    EXPECT_TRUE(reachable.contains(control.button(Layout::list)));
    const struct
    {
        const char16_t *id;
        const char16_t *label;
        bool selected;
    } expected[] { { u"library-view-cards", u"Cards", false }, { u"library-view-list", u"List", true } };
    for (const auto &e : expected) {
        SCOPED_TRACE(QString::fromUtf16(e.id).toStdString());
        auto *segment = test::byIdentifier<QAbstractButton>(page, QString::fromUtf16(e.id));
        ASSERT_NE(segment, nullptr);
        EXPECT_EQ(segment->toolTip(), QString::fromUtf16(e.label));
        EXPECT_EQ(segment->size(), QSize(34, 30));
        QAccessibleInterface *item = QAccessible::queryAccessibleInterface(segment);
        EXPECT_EQ(item->text(QAccessible::Name), QString::fromUtf16(e.label));
        EXPECT_EQ(item->state().selected, e.selected);
    }
}

TEST_F(LibraryViewSwitchTest, TheChosenSegmentSitsOnASurfacePillInTheWell)
{
    LibraryViewSwitch &control = onPage(Section::connections);
    for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
        SCOPED_TRACE(int(appearance));
        // The pin must last through both the drawing and the colour lookups, since WorkspaceTheme
        // answers for the appearance in force.
        const ScopedAppearance pinned(appearance);
        const QImage image = test::picture(control, WorkspaceTheme::background());
        const int y = control.height() / 2;
        // Beside the symbols, inside the capsules: the pill under cards, the well under list.
        EXPECT_TRUE(test::sameColor(image.pixelColor(2 + 6, y), WorkspaceTheme::surface()));
        // x is 64 here: 28 into the list segment, which starts at 36. The well's colour is laid
        // over the background before comparing, because the picture shows the blend of the two.
        EXPECT_TRUE(test::sameColor(
            image.pixelColor(2 + 34 + 28, y), test::over(WorkspaceTheme::well(), WorkspaceTheme::background())));
        // The chosen symbol in ink, the other in the third text colour (drawn at twice the
        // scale, where strokes have solid pixels).
        QImage sharp = RenderSheet::grab(control, 2);
        // Looks for one pixel near the colour within a segment. left is in points and the picture
        // has two pixels a point, so left 36 scans columns 72 to 139; rows 4 to 63 leave out the
        // control's top and bottom edges.
        const auto has = [&sharp](int left, const QColor &color) {
            for (int y = 4; y < 64; ++y)
                for (int x = left * 2; x < (left + 34) * 2; ++x)
                    if (test::sameColor(sharp.pixelColor(x, y), color, 6))
                        return true;
            return false;
        };
        EXPECT_TRUE(has(2, WorkspaceTheme::ink()));
        EXPECT_FALSE(has(2, WorkspaceTheme::text3()));
        // The third text colour is blended over the well, itself over the background, as it
        // appears on the segment that is not chosen.
        EXPECT_TRUE(has(2 + 34,
            test::over(WorkspaceTheme::text3(), test::over(WorkspaceTheme::well(), WorkspaceTheme::background()))));
        EXPECT_FALSE(has(2 + 34, WorkspaceTheme::ink()));
    }
}

TEST_F(LibraryViewSwitchTest, TheLibrarySymbolsHaveDrawings)
{
    for (const QString &symbol : { u"square.grid.2x2"_s, u"list.bullet"_s, u"paperplane"_s }) {
        SCOPED_TRACE(symbol.toStdString());
        EXPECT_TRUE(SymbolImage::known(symbol));
        QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
        // A new QImage has undefined pixels, and leftovers would count as ink.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        SymbolImage::paint(painter, symbol, QRectF(0, 0, 32, 32), WorkspaceTheme::ink());
        painter.end();
        const QRect inked = test::inkedBounds(image);
        // Each drawing fills most of its box.
        EXPECT_GE(inked.width(), 24);
        EXPECT_GE(inked.height(), 24);
    }
    // The grid's four squares leave its middle empty; the list's lines leave gaps between them.
    QImage grid(32, 32, QImage::Format_ARGB32_Premultiplied);
    grid.fill(Qt::transparent);
    QPainter painter(&grid);
    SymbolImage::paint(painter, u"square.grid.2x2"_s, QRectF(0, 0, 32, 32), WorkspaceTheme::ink());
    painter.end();
    // (16, 16) is the centre of the 32-pixel box, between the four squares; (3, 8) falls on the
    // upper left one.
    EXPECT_EQ(qAlpha(grid.pixel(16, 16)), 0);
    EXPECT_GT(qAlpha(grid.pixel(3, 8)), 0);

    // A strip of the three, large, for a person to look at.
    for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
        const ScopedAppearance pinned(appearance);
        // Three symbols of 64 with 16 before, between and after them: 192 + 64 = 256 wide, and 16
        // + 64 + 16 = 96 high.
        QImage strip(3 * 64 + 4 * 16, 96, QImage::Format_ARGB32_Premultiplied);
        strip.fill(WorkspaceTheme::background());
        QPainter on(&strip);
        int x = 16;
        for (const QString &symbol : { u"square.grid.2x2"_s, u"list.bullet"_s, u"paperplane"_s }) {
            SymbolImage::paint(on, symbol, QRectF(x, 16, 64, 64), WorkspaceTheme::ink());
            x += 64 + 16;
        }
        on.end();
        test::RenderSheet::save(
            strip, u"library-symbols-%1"_s.arg(appearance == Appearance::light ? u"light"_s : u"dark"_s));
    }
}

TEST_F(LibraryViewSwitchTest, RendersBothChoices)
{
    test::RenderSheet sheet(u"library-view-switch"_s);
    // The bindings read these locals by reference and their setters drop the value, so each switch
    // keeps showing its one choice. The locals must last until the sheet is rendered.
    Layout cards = Layout::cards;
    Layout list = Layout::list;
    sheet.add(u"cards"_s,
        new LibraryViewSwitch(LibraryViewSwitch::Props { { [&cards] { return cards; }, [](const Layout &) {} } }));
    sheet.add(u"list"_s,
        new LibraryViewSwitch(LibraryViewSwitch::Props { { [&list] { return list; }, [](const Layout &) {} } }));
    const QImage light = sheet.renderAll();
    ASSERT_FALSE(light.isNull());
    EXPECT_LT(test::RenderSheet::goldenDifference(light,
                  test::RenderSheet::goldenPath(u"Quenby/Shell/Library/Goldens"_s, u"library-view-switch-light.png"_s)),
        0.01);
}

} // namespace
} // namespace quenby
