/*
 * Checks the factory functions that make the pieces of an item's side column: boxes, stacks,
 * titles, button lines, profile ticks and the library button. Widgets come back without an owner,
 * so each test puts them in a unique_ptr straight away. Order is read from the layout, and look
 * and wording from the labels or props. The last test also needs a platform model filled with
 * profiles before the ticks are made.
 */
#include "Shell/Marketplace/Kit/ItemSideParts.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Marketplace/Kit/SideBox.h"
#include "Shell/Marketplace/Kit/UseItIn.h"
#include "Shell/Models/PlatformModel.h"

#include <QLabel>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

using namespace quenby;
using namespace Qt::Literals::StringLiterals;

namespace {

// The widgets a part's column holds, in order.
QList<QWidget *> sidePartsHeld(const QWidget &part)
{
    // A part without a layout gives an empty list, as the loop condition checks `column` before
    // using it.
    QList<QWidget *> held;
    QLayout *column = part.layout();
    for (int index = 0; column && index < column->count(); ++index) {
        // widget() is null for spacers and nested layouts, so those are passed over.
        if (QWidget *widget = column->itemAt(index)->widget())
            held.append(widget);
    }
    return held;
}

} // namespace

TEST(ItemSidePartsTest, BoxesAndStacksHoldTheirPartsInOrderWithTheirSpacingAndNoMargins)
{
    const ItemSideParts::Box box = ItemSideParts::box(u"thing-get-box"_s);
    // Only the widget is owned here. The column is its layout and is deleted with it, so it must
    // not be given an owner of its own.
    const std::unique_ptr<QWidget> owned(box.box);
    EXPECT_EQ(box.box->objectName(), u"thing-get-box"_s);
    ASSERT_EQ(box.box->layout(), box.column);
    EXPECT_EQ(box.column->spacing(), SideBox::spacing);
    EXPECT_EQ(box.column->contentsMargins(), QMargins());

    // These have no owner until the stack takes them into its layout, and from then on they are
    // deleted along with it.
    auto *first = new QWidget;
    auto *second = new QWidget;
    // The null in the middle stands for a part left out by a condition. Two widgets must remain,
    // in the given order.
    const std::unique_ptr<QWidget> stack(ItemSideParts::stacked({ first, nullptr, second }, 10));
    EXPECT_EQ(sidePartsHeld(*stack), QList<QWidget *>({ first, second })) << "a part left out leaves no gap";
    EXPECT_EQ(stack->layout()->spacing(), 10);
    EXPECT_EQ(stack->layout()->contentsMargins(), QMargins());

    auto *ticks = new QWidget;
    const std::unique_ptr<QWidget> titled(ItemSideParts::titledTicks(u"Used by"_s, ticks));
    const QList<QWidget *> held = sidePartsHeld(*titled);
    // ASSERT and not EXPECT, because at(0) and at(1) below would be out of range in a shorter
    // list.
    ASSERT_EQ(held.size(), 2);
    auto *title = qobject_cast<QLabel *>(held.at(0));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text(), u"Used by"_s);
    EXPECT_EQ(title->font(), WorkspaceFont::font(14.5, QFont::DemiBold));
    EXPECT_EQ(held.at(1), ticks);
    EXPECT_EQ(titled->layout()->spacing(), 12);
    // A null ticks widget is allowed and leaves the title as the only part.
    const std::unique_ptr<QWidget> untitled(ItemSideParts::titledTicks(u"Use it in"_s, nullptr));
    EXPECT_EQ(sidePartsHeld(*untitled).size(), 1) << "without a platform the title stands alone";
}

TEST(ItemSidePartsTest, WordsTitlesAndTheButtonLineKeepTheirFontsWrapsAndPlace)
{
    // Owns its label, so it can be moved but not copied. That is why the cases stand in a plain
    // array and are looped over by reference; a container filled from an initializer list would
    // have to copy them.
    struct Case
    {
        const char *name;
        std::unique_ptr<QLabel> label;
        QString text;
        QFont font;
        bool wraps;
        Qt::Alignment horizontal;
    };
    Case cases[] = {
        { "words", std::unique_ptr<QLabel>(ItemSideParts::words(u"npm"_s, WorkspaceFont::font(13), &WorkspaceTheme::ink)),
            u"npm"_s, WorkspaceFont::font(13), false, Qt::AlignLeft },
        { "a wrapping title", std::unique_ptr<QLabel>(ItemSideParts::boxTitle(u"Get GitHub"_s, true)), u"Get GitHub"_s,
            WorkspaceFont::font(17, QFont::DemiBold), true, Qt::AlignLeft },
        { "a title on one line", std::unique_ptr<QLabel>(ItemSideParts::boxTitle(u"In your library"_s, false)),
            u"In your library"_s, WorkspaceFont::font(17, QFont::DemiBold), false, Qt::AlignLeft },
        { "the line under a button", std::unique_ptr<QLabel>(ItemSideParts::buttonLine(u"Adds it to 2 profiles."_s)),
            u"Adds it to 2 profiles."_s, WorkspaceFont::font(12.5), true, Qt::AlignHCenter },
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.name);
        EXPECT_EQ(each.label->text(), each.text);
        EXPECT_EQ(each.label->font(), each.font);
        EXPECT_EQ(each.label->wordWrap(), each.wraps);
        // The mask strips the vertical bits, so a label that is also centred vertically still
        // matches on its horizontal side.
        EXPECT_EQ(each.label->alignment() & Qt::AlignHorizontal_Mask, each.horizontal);
    }
}

TEST(ItemSidePartsTest, TheTicksListThePlatformsProfilesAndTheLibraryButtonOpens)
{
    PlatformModel model;
    // The profiles go into the model before the ticks are made, since the props are read right
    // after construction.
    PlatformModel::Context(model).setProfileDocuments(
        { PlatformDocument::profile(u"reviewer"_s, u"Code reviewer"_s), PlatformDocument::profile(u"writer"_s, u"Writer"_s) });
    // Passed along with the callback and declared before the ticks, so it outlives them.
    QObject receiver;
    QList<QSet<QString>> changes;
    const std::unique_ptr<UseItIn> ticks(ItemSideParts::ticks(u"thing-used-by"_s, model, { u"writer"_s },
        u"Changes save at once."_s, &receiver, [&changes](const QSet<QString> &ticked) { changes.append(ticked); }));
    EXPECT_EQ(ticks->objectName(), u"thing-used-by"_s);
    // Both profiles are listed, in the order of the model, although only "writer" is ticked. The
    // ticked set chooses the marks, not the rows.
    ASSERT_EQ(ticks->props().profiles.size(), 2);
    EXPECT_EQ(ticks->props().profiles.at(0).id(), u"reviewer"_s);
    EXPECT_EQ(ticks->props().ticked, QSet<QString>({ u"writer"_s }));
    EXPECT_EQ(ticks->props().note, std::optional(u"Changes save at once."_s));

    int opened = 0;
    const std::unique_ptr<KitButton> open(ItemSideParts::openInLibrary(u"thing-open-library"_s, [&opened] { ++opened; }));
    EXPECT_EQ(open->objectName(), u"thing-open-library"_s);
    EXPECT_EQ(open->props().title, u"Open in My library"_s);
    EXPECT_EQ(open->props().style, KitButton::Style::outline);
    // One click must run the callback exactly once. `opened` is captured by reference and declared
    // before the button that uses it.
    open->click();
    EXPECT_EQ(opened, 1);
}
