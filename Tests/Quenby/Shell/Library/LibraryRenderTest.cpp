/*
 * Renders a whole sample library page to images at three grid widths, in light and dark. A fixed
 * set of items is turned into cards in a grid and then into rows in a table, so both forms are
 * drawn from the same data. The test checks the width and column count at each step, compares one
 * of the pictures with a stored golden, and saves all of them for viewing.
 */
#include "Design/ScopedAppearance.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/Library/LibraryCard.h"
#include "Shell/Library/LibraryGrid.h"
#include "Shell/Library/LibraryGroup.h"
#include "Shell/Library/LibraryMeta.h"
#include "Shell/Library/LibraryRow.h"
#include "Shell/Library/LibraryShelfTitle.h"
#include "Shell/Library/LibraryState.h"
#include "Shell/Library/LibraryTable.h"
#include "Shell/Library/LibraryTrailing.h"
#include "Support/RenderSheet.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace quenby;
using namespace quenby::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// Filled by position in the list below, so the order of the fields matters. In the third item the
// trailing false, true, true mean no attention, selected, and code font.
struct SampleItem
{
    QString title;
    QString meta;
    QString state;
    LibraryState::Tone tone;
    QStringList names;
    QString description;
    bool attention = false;
    bool selected = false;
    bool mono = false;
    std::optional<QString> tag;
};

// An item's index doubles as its id in the grid, so the order of this list is also the order of
// the cards.
const QList<SampleItem> &sampleItems()
{
    static const QList<SampleItem> items = {
        { u"Code reviewer"_s, u"3 skills · 2 connections"_s, u"Ready"_s, LibraryState::Tone::ok,
            { u"github"_s, u"linear"_s, u"sentry"_s, u"slack"_s, u"notion"_s },
            u"Reads every pull request before a person does and leaves short, kind notes."_s },
        { u"Release captain"_s, u"Lead · 4 members"_s, u"Needs a key"_s, LibraryState::Tone::warn, { u"github"_s }, {},
            true },
        { u"filesystem-server"_s, u"npx @scope/filesystem --root ~/work"_s, u"2 UPDATES"_s, LibraryState::Tone::update,
            {}, u"Gives agents read and write access to the folders you choose."_s, false, true, true },
        { u"Researcher with a rather long name that has to be cut"_s, u"Published by Someone"_s, u"Running"_s,
            LibraryState::Tone::running, { u"search"_s, u"browser"_s }, {}, false, false, false, u"NEW"_s },
        { u"Designer"_s, u"1 skill"_s, u"Failed"_s, LibraryState::Tone::bad, {}, {} },
        { u"Writer"_s, u"No connections"_s, u"Idle"_s, LibraryState::Tone::none, { u"docs"_s }, {} },
    };
    return items;
}

// Leaves out the meta, state and tile, which are widgets and come from viewsFrom.
LibraryItem itemFrom(const SampleItem &sample)
{
    LibraryItem item;
    item.title = sample.title;
    item.mono = sample.mono;
    item.titleTag = sample.tag;
    item.description = sample.description;
    // At most three chips are shown. The first sample has five names, so two are left over for its
    // remainder.
    item.chips = LibraryViews::chips(sample.names, 3);
    item.menu = { RowAction::open, RowAction::rename, RowAction::remove };
    item.attention = sample.attention;
    item.selected = sample.selected;
    return item;
}

QWidget *sampleTile()
{
    auto *tile = new QWidget;
    tile->setFixedSize(32, 32);
    // A plain QWidget doesn't paint its palette's window colour unless this is set, and the tile
    // would stay see-through.
    tile->setAutoFillBackground(true);
    QPalette palette = tile->palette();
    palette.setColor(QPalette::Window, WorkspaceTheme::avatarTints().value(3));
    tile->setPalette(palette);
    return tile;
}

// Makes new widgets on every call. A widget has one parent, so a card and a row for the same
// sample can't share a set.
LibraryItemViews viewsFrom(const SampleItem &sample)
{
    return { sampleTile(), new LibraryMeta(sample.meta), new LibraryState(sample.state, sample.tone),
        new LibraryTrailing(u"2 min ago"_s) };
}

// A library page: a shelf of cards, then the same items as a list with a group head.
class LibrarySamplePage final : public QWidget
{
public:
    LibrarySamplePage()
    {
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(24, 24, 24, 24);
        column->setSpacing(16);
        column->addWidget(new LibraryShelfTitle(u"In your library"_s));
        // The grid asks for a card by id, and toInt turns the id back into an index, so "2" gives
        // the third sample.
        grid = new LibraryGrid([](const QString &id) -> QWidget * {
            const SampleItem &sample = sampleItems().at(id.toInt());
            return new LibraryCard({ itemFrom(sample), {} }, viewsFrom(sample));
        });
        QStringList ids;
        for (int i = 0; i < sampleItems().size(); ++i)
            ids.append(QString::number(i));
        grid->setItems(ids);
        column->addWidget(grid);
        // The group head goes in the same list as the rows and takes its place among them.
        QList<QWidget *> rows { new LibraryGroup(u"ADDED BY YOU"_s, u"Not in the Explore catalogue"_s) };
        for (const SampleItem &sample : sampleItems())
            rows.append(new LibraryRow(itemFrom(sample), viewsFrom(sample)));
        column->addWidget(
            new LibraryTable({ u"Profile"_s, u"Skills and connections"_s, u"Agents"_s, u"Changed"_s }, rows));
        // Takes up any height left over, so the grid and table aren't stretched apart.
        column->addStretch(1);
    }

    // Lays the page out at the given width and paints it without putting a window on screen. The
    // order matters: appearance first, then polish and show, then size, then paint.
    QImage render(Appearance appearance, int width)
    {
        // Both this and the motion pin last until the function returns, so layout and painting run
        // under the same settings.
        const ScopedAppearance pinned(appearance);
        const KitMotion::Pin still(false);
        // Must be set before show, which then runs the usual polish and layout steps but opens no
        // window.
        setAttribute(Qt::WA_DontShowOnScreen);
        ensurePolished();
        show();
        layout()->activate();
        // The height follows from the width, since the number of columns changes how many lines of
        // cards there are.
        resize(width, heightForWidth(width));
        // Resizing changes the space for the children, and activating the layout places them now
        // instead of waiting for the event loop.
        layout()->activate();
        QImage image(size(), QImage::Format_ARGB32_Premultiplied);
        // The render below draws children only and leaves out the page's own background, so the
        // image must supply it.
        image.fill(WorkspaceTheme::background());
        QWidget::render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    }

    // Owned by the page through its layout, and kept here so that the test can read the grid's
    // width and columns.
    LibraryGrid *grid = nullptr;
};

} // namespace

TEST(LibraryRenderTest, PagesAt999And1000And1040InBothAppearances)
{
    // Comes before any widget is built, because text sizes and line breaks depend on the fonts.
    WorkspaceFont::registerUnbundled();
    // Widths the grid is offered; the page adds its 24-point margins.
    const struct
    {
        int width;
        int columns;
    } cases[] = { { 999, 2 }, { 1000, 3 }, { 1040, 4 } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.width);
        for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
            LibrarySamplePage page;
            // 48 is the two side margins of 24, so a grid width of 1000 needs a page of 1048.
            const QImage image = page.render(appearance, c.width + 48);
            ASSERT_FALSE(image.isNull());
            EXPECT_EQ(page.grid->width(), c.width);
            EXPECT_EQ(page.grid->columns(), c.columns);
            // Just this one of the six pictures has a golden. The small limit allows slight
            // differences in drawing, and a failed comparison still goes on to save the image.
            if (c.width == 1000 && appearance == Appearance::light) {
                EXPECT_LT(RenderSheet::goldenDifference(image,
                              RenderSheet::goldenPath(u"Quenby/Shell/Library/Goldens"_s, u"library-page-light.png"_s)),
                    0.01);
            }
            RenderSheet::save(image,
                u"library-page-%1-%2"_s.arg(c.width).arg(appearance == Appearance::light ? u"light"_s : u"dark"_s));
        }
    }
}
