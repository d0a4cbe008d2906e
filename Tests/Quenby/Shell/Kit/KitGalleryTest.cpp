#include "Shell/Kit/KitGallery.h"

#include "Design/ScopedAppearance.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitGalleryButtons.h"
#include "Shell/Kit/KitGallerySection.h"
#include "Shell/Kit/KitGalleryTokens.h"
#include "Shell/Kit/KitGlyph.h"
#include "Shell/Kit/KitIcon.h"
#include "Shell/Kit/KitBadge.h"
#include "Shell/Kit/StateChip.h"
#include "Shell/Kit/StateChipDot.h"
#include "Shell/Kit/KitGalleryStates.h"
#include "Shell/Kit/FileTreeRow.h"
#include "Shell/Kit/KitGalleryFiles.h"
#include "Shell/Kit/KitMenuList.h"
#include "Shell/Kit/KitTable.h"
#include "Shell/Kit/MenuRow.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/Kit/KitRule.h"
#include "Shell/Kit/KitDeleteDialog.h"
#include "Shell/Kit/KitField.h"
#include "Shell/Kit/KitFormSheet.h"
#include "Shell/Kit/KitGalleryStandard.h"
#include "Shell/Kit/KitModal.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/KitPopover.h"
#include "Shell/Kit/KitRenameDialog.h"
#include "Shell/Kit/KitScrim.h"
#include "Shell/Kit/KitStepperField.h"
#include "Shell/Kit/KitTableRow.h"
#include "Shell/Kit/RowMenuButton.h"
#include "Shell/ShellIconView.h"
#include "Presentation/RowAction.h"
#include "Presentation/StepperValues.h"
#include "Support/RenderSheet.h"
#include "Support/WidgetProbe.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// The gallery laid out at its own width and drawn at one pixel per point in `appearance`.
struct DrawnGallery
{
    explicit DrawnGallery(Appearance appearance)
        : pinned(appearance)
    {
        layOut(gallery, KitGallery::pageWidth);
        image = picture(gallery, WorkspaceTheme::background());
    }

    QColor at(const QWidget &widget, QPoint point) const
    {
        return image.pixelColor(widget.mapTo(&gallery, point));
    }

    // The faces are in before the gallery is made: a piece measures its text when it is made.
    int faces = WorkspaceFont::registerUnbundled();
    ScopedAppearance pinned;
    KitMotion::Pin still { false };
    KitGallery gallery;
    QImage image;
};

// The pixel of `frame` in `image` farthest from `ground`: the ink of whatever is drawn there,
// however thin its strokes.
QColor deepestInk(const QImage &image, const QRect &frame, const QColor &ground)
{
    const auto distance = [&ground](const QColor &c) {
        return std::abs(c.red() - ground.red()) + std::abs(c.green() - ground.green()) + std::abs(c.blue() - ground.blue());
    };
    QColor deepest = ground;
    for (int y = frame.top(); y <= frame.bottom(); ++y)
        for (int x = frame.left(); x <= frame.right(); ++x)
            if (distance(image.pixelColor(x, y)) > distance(deepest))
                deepest = image.pixelColor(x, y);
    return deepest;
}

double meanLuminance(const QImage &image)
{
    double sum = 0;
    int count = 0;
    for (int y = 0; y < image.height(); y += 7)
        for (int x = 0; x < image.width(); x += 7, ++count)
            sum += qGray(image.pixel(x, y));
    return sum / std::max(count, 1);
}

} // namespace

TEST(KitGalleryTest, SectionsStandInNumberedOrderEachUnderADashedStrongRule)
{
    DrawnGallery drawn(Appearance::light);
    const QStringList titles { u"Tokens"_s, u"Buttons"_s, u"Inputs and choices"_s, u"States, badges and the sidebar"_s,
        u"Banners, strips, meters and steps"_s, u"Surfaces: panels, cards, menus, dialogs, sheets, tables"_s,
        u"Files: tree, code, side by side"_s,
        u"The consistency standard: row menus, adds, delete, fields, empty panels"_s };
    ASSERT_EQ(drawn.gallery.sections().size(), titles.size());
    int lastTop = -1;
    for (qsizetype i = 0; i < titles.size(); ++i) {
        SCOPED_TRACE(i);
        const QString identifier = u"kit-gallery-%1"_s.arg(i + 1, 2, 10, QChar(u'0'));
        auto *section = byIdentifier<KitGallerySection>(drawn.gallery, identifier);
        ASSERT_NE(section, nullptr);
        EXPECT_EQ(section, drawn.gallery.sections()[i]);
        EXPECT_EQ(section->number(), identifier.right(2));
        EXPECT_EQ(section->title(), titles[i]);
        // The frame the page lays out, without the band a section keeps for its shadows.
        const QRect band = KitOutsetItem::frame(*section);
        const QRect frame(section->parentWidget()->mapTo(&drawn.gallery, band.topLeft()), band.size());
        EXPECT_GT(frame.top(), lastTop);
        EXPECT_EQ(frame.left(), 48);
        lastTop = frame.bottom();

        const QList<KitRule *> rules = section->findChildren<KitRule *>(Qt::FindDirectChildrenOnly);
        ASSERT_EQ(rules.size(), 1);
        EXPECT_TRUE(rules.first()->props().dashed && rules.first()->props().strong && !rules.first()->props().vertical);
        // The number is drawn in the accent colour, below the rule.
        auto *number = section->findChild<QLabel *>(u"kit-gallery-section-number"_s);
        ASSERT_NE(number, nullptr);
        EXPECT_GT(frameIn(drawn.gallery, *number).top(), frameIn(drawn.gallery, *rules.first()).bottom());
        EXPECT_EQ(number->text(), identifier.right(2));
    }
    // The page is its own width and ends 40 points under the last section.
    EXPECT_EQ(drawn.gallery.width(), KitGallery::pageWidth);
    EXPECT_EQ(drawn.gallery.height() - 1 - lastTop, 40);
}

TEST(KitGalleryTest, EveryTextShowsWholeBetweenThePageMargins)
{
    // A row of pieces wider than the page squeezes its texts or pushes past its last piece
    // into the margin; every text shown stays whole between the page's 48-point margins.
    DrawnGallery drawn(Appearance::light);
    // No section asks for more than the page's width between its margins: the page cannot
    // give it more, so its last piece would be cut.
    for (const KitGallerySection *section : drawn.gallery.sections()) {
        SCOPED_TRACE(qPrintable(section->number()));
        EXPECT_LE(section->content()->sizeHint().width(), KitGallery::pageWidth - 2 * 48);
        EXPECT_LE(section->content()->minimumSizeHint().width(), KitGallery::pageWidth - 2 * 48);
    }
    const QList<QLabel *> labels = drawn.gallery.findChildren<QLabel *>();
    ASSERT_FALSE(labels.isEmpty());
    for (const QLabel *label : labels) {
        if (!label->isVisibleTo(&drawn.gallery) || label->text().isEmpty())
            continue;
        SCOPED_TRACE(qPrintable(label->text()));
        const QRect frame = frameIn(drawn.gallery, *label);
        EXPECT_GE(frame.left(), 48);
        EXPECT_LE(frame.right(), KitGallery::pageWidth - 48 - 1);
        // A line that does not wrap is given what it needs, or its end is cut (a few points
        // short is the side bearing of its last letter, which a label's own measure leaves out).
        if (!label->wordWrap()) {
            EXPECT_GE(label->contentsRect().width() + 4, label->fontMetrics().horizontalAdvance(label->text()));
        }
    }
}

TEST(KitGalleryTest, EverySwatchShowsItsTokenInEitherAppearance)
{
    for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
        SCOPED_TRACE(appearance == Appearance::light ? "light" : "dark");
        DrawnGallery drawn(appearance);
        const QList<KitGalleryTokens::Group> groups = KitGalleryTokens::standardGroups();
        ASSERT_EQ(groups.size(), 5);
        QSet<WorkspaceTheme::Token> seen;
        for (const KitGalleryTokens::Group &group : groups) {
            ASSERT_EQ(group.tokens.size(), 12);
            for (const WorkspaceTheme::Token token : group.tokens) {
                SCOPED_TRACE(qPrintable(WorkspaceTheme::name(token).toString()));
                EXPECT_FALSE(seen.contains(token));
                seen.insert(token);
                auto *cell = byIdentifier(drawn.gallery, KitGalleryTokens::cellIdentifier(token));
                ASSERT_NE(cell, nullptr);
                EXPECT_EQ(cell->accessibleName(), WorkspaceTheme::name(token));
                // The middle of the swatch: the token laid over the strip's surface.
                const QColor shown = drawn.at(*cell, QPoint(cell->width() / 2, 8 + 15));
                EXPECT_TRUE(sameColor(shown, over(WorkspaceTheme::color(token), WorkspaceTheme::surface())))
                    << qPrintable(shown.name(QColor::HexArgb));
            }
        }
    }
}

TEST(KitGalleryTest, OnlyTheFirstCellOfAStripHasNoDividerBeforeIt)
{
    DrawnGallery drawn(Appearance::light);
    const QColor line = over(WorkspaceTheme::line(), WorkspaceTheme::surface());
    for (const KitGalleryTokens::Group &group : KitGalleryTokens::standardGroups()) {
        SCOPED_TRACE(qPrintable(group.name));
        for (qsizetype i = 0; i < group.tokens.size(); ++i) {
            SCOPED_TRACE(i);
            auto *cell = byIdentifier(drawn.gallery, KitGalleryTokens::cellIdentifier(group.tokens[i]));
            ASSERT_NE(cell, nullptr);
            // Halfway down, clear of the strip's rounded corners, the column just before the
            // cell: a divider or, for the first cell, the strip's own surface inside its border.
            const int y = cell->height() / 2;
            const QPoint before = i == 0 ? QPoint(1, y) : QPoint(-1, y);
            const QColor shown = drawn.at(*cell, before);
            if (i == 0)
                EXPECT_TRUE(sameColor(shown, WorkspaceTheme::surface())) << qPrintable(shown.name());
            else
                EXPECT_TRUE(sameColor(shown, line, 6)) << qPrintable(shown.name());
        }
    }
}

TEST(KitGalleryTest, ShowsTheFiftyGlyphsInCaseOrder)
{
    DrawnGallery drawn(Appearance::dark);
    const QList<KitIcon *> icons = drawn.gallery.findChildren<KitIcon *>(u"kit-gallery-glyph"_s);
    const QList<KitGlyph> glyphs = KitGlyphs::all();
    ASSERT_EQ(glyphs.size(), 50);
    ASSERT_EQ(icons.size(), glyphs.size());
    EXPECT_EQ(glyphs.first(), KitGlyph::agents);
    EXPECT_EQ(glyphs.last(), KitGlyph::mic);
    for (qsizetype i = 0; i < icons.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(icons[i]->props().glyph, glyphs[i]);
        EXPECT_EQ(icons[i]->props().size, 15);
        // The most inked pixel of each glyph is the secondary colour, however thin its strokes.
        const QColor ground = WorkspaceTheme::background();
        const QColor deepest = deepestInk(drawn.image, frameIn(drawn.gallery, *icons[i]), ground);
        const bool inked = sameColor(deepest, over(WorkspaceTheme::secondary(), ground), 12);
        EXPECT_TRUE(inked) << qPrintable(deepest.name());
    }
}

TEST(KitGalleryTest, ButtonMatrixForcesEachColumnsLookAndDisablesOnlyItsLastColumn)
{
    DrawnGallery drawn(Appearance::light);
    auto *matrix = byIdentifier(drawn.gallery, u"kit-gallery-button-matrix"_s);
    ASSERT_NE(matrix, nullptr);
    auto *grid = qobject_cast<QGridLayout *>(matrix->layout());
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->rowCount(), 7);
    ASSERT_EQ(grid->columnCount(), 7);
    const QList<KitGalleryButtons::Look> looks = KitGalleryButtons::standardLooks();
    ASSERT_EQ(looks.size(), 5);
    for (int row = 1; row < 7; ++row) {
        SCOPED_TRACE(row);
        auto *small = qobject_cast<KitButton *>(grid->itemAtPosition(row, 6)->widget());
        ASSERT_NE(small, nullptr);
        for (int column = 1; column <= 5; ++column) {
            SCOPED_TRACE(column);
            auto *button = qobject_cast<KitButton *>(grid->itemAtPosition(row, column)->widget());
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->props().look, looks[column - 1].look);
            EXPECT_EQ(button->isEnabled(), column != 5);
            EXPECT_EQ(button->props().title, small->props().title);
            EXPECT_EQ(button->props().size, KitButton::Size::md);
            EXPECT_FALSE(button->props().glyph.has_value());
        }
        EXPECT_EQ(small->props().size, KitButton::Size::sm);
        const bool danger = small->props().style == KitButton::Style::danger;
        EXPECT_EQ(small->props().glyph, danger ? KitGlyph::trash : KitGlyph::plus);
    }
    // A disabled button draws another face than the one at rest beside it.
    auto *rest = grid->itemAtPosition(1, 1)->widget();
    auto *disabled = grid->itemAtPosition(1, 5)->widget();
    const QPoint middle(rest->width() / 2, rest->height() / 2);
    EXPECT_NE(drawn.at(*rest, middle), drawn.at(*disabled, QPoint(disabled->width() / 2, disabled->height() / 2)));
}

TEST(KitGalleryTest, ChipsAndDotsFollowTheChipOrderAndBadgesShowEveryToneOnce)
{
    DrawnGallery drawn(Appearance::light);
    const QList<KitGalleryStates::Chip> chips = KitGalleryStates::standardChips();
    const QList<StateChip *> shown = drawn.gallery.findChildren<StateChip *>(u"kit-gallery-chip"_s);
    const QList<StateChipDot *> dots = drawn.gallery.findChildren<StateChipDot *>(u"kit-gallery-chip-dot"_s);
    ASSERT_EQ(chips.size(), 10);
    ASSERT_EQ(shown.size(), chips.size());
    ASSERT_EQ(dots.size(), chips.size());
    int lastChip = -1;
    int lastDot = -1;
    for (qsizetype i = 0; i < chips.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(int(chips[i].chip), int(i)); // every case, in case order
        EXPECT_EQ(shown[i]->props().chip, chips[i].chip);
        EXPECT_EQ(shown[i]->props().word, chips[i].word);
        EXPECT_EQ(shown[i]->props().size, 13);
        EXPECT_EQ(dots[i]->props().chip, chips[i].chip);
        // Left to right in the order of the list.
        EXPECT_GT(frameIn(drawn.gallery, *shown[i]).left(), lastChip);
        EXPECT_GT(frameIn(drawn.gallery, *dots[i]).left(), lastDot);
        lastChip = frameIn(drawn.gallery, *shown[i]).left();
        lastDot = frameIn(drawn.gallery, *dots[i]).left();
    }
    EXPECT_EQ(chips[int(BoardCardChip::failed)].word, u"Didn’t start"_s);

    const QList<KitBadge *> badges = drawn.gallery.findChildren<KitBadge *>(u"kit-gallery-badge"_s);
    ASSERT_EQ(badges.size(), 11);
    QSet<int> tones;
    for (const KitBadge *badge : badges)
        tones.insert(int(badge->props().tone));
    EXPECT_EQ(tones.size(), 11);
}

TEST(KitGalleryTest, TableSelectsOneRowAndDimsTheEndedOneWhileTheMenuListScrollsToItsChosenRow)
{
    DrawnGallery drawn(Appearance::light);
    auto *table = byIdentifier<KitTable>(drawn.gallery, u"kit-gallery-table"_s);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->props().rows, (QStringList { u"lead"_s, u"backend"_s, u"old"_s }));
    EXPECT_EQ(table->props().selected, u"backend"_s);
    // The dim row's words are drawn in the tertiary colour, the others' in ink.
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(table->props().dim(row), row == 2);
        KitTableRow *shown = table->row(row);
        ASSERT_NE(shown, nullptr);
        const QWidget *name = shown->columns().itemAt(0)->widget();
        const QColor ground = row == 1 ? over(WorkspaceTheme::selected(), WorkspaceTheme::surface()) : WorkspaceTheme::surface();
        const QColor ink = deepestInk(drawn.image, frameIn(drawn.gallery, *name), ground);
        const QColor wanted = over(row == 2 ? WorkspaceTheme::text3() : WorkspaceTheme::ink(), ground);
        EXPECT_TRUE(sameColor(ink, wanted, 16)) << qPrintable(ink.name());
    }

    auto *list = byIdentifier<KitMenuList>(drawn.gallery, u"kit-gallery-menu-list"_s);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->rows().size(), 16);
    for (int number = 1; number <= 16; ++number) {
        auto *row = qobject_cast<MenuRow *>(list->rows()[number - 1].widget);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->props().title, u"Profile %1"_s.arg(number));
        EXPECT_EQ(row->props().selected, number == 12);
    }
    EXPECT_TRUE(list->scrolls());
    EXPECT_GT(list->scrollOffset(), 0);
}

TEST(KitGalleryTest, TreeRowsForceEachStateOnADifferentRowAndTheUnifiedLinesKeepTheirNumbers)
{
    DrawnGallery drawn(Appearance::light);
    const QList<FileTreeRow *> rows = drawn.gallery.findChildren<FileTreeRow *>(u"kit-gallery-tree-row"_s);
    ASSERT_EQ(rows.size(), 6);
    QList<int> selected, hovered, gone;
    for (int i = 0; i < rows.size(); ++i) {
        if (rows[i]->props().selected)
            selected.append(i);
        if (rows[i]->props().look == KitLook::hover)
            hovered.append(i);
        if (rows[i]->props().gone)
            gone.append(i);
    }
    EXPECT_EQ(selected, QList<int> { 2 });
    EXPECT_EQ(hovered, QList<int> { 3 });
    EXPECT_EQ(gone, QList<int> { 4 });
    // The forced hover and selection draw grounds of their own, unlike a row at rest.
    const auto middleOf = [&drawn](const FileTreeRow *row) {
        return drawn.image.pixelColor(frameIn(drawn.gallery, *row).center());
    };
    EXPECT_NE(middleOf(rows[2]), middleOf(rows[0]));
    EXPECT_NE(middleOf(rows[3]), middleOf(rows[0]));

    auto *files = drawn.gallery.findChild<KitGalleryFiles *>();
    ASSERT_NE(files, nullptr);
    struct Numbers
    {
        std::optional<qint64> number;
        std::optional<qint64> oldNumber;
        CodeView::Line::Kind kind;
    };
    using Kind = CodeView::Line::Kind;
    const Numbers expected[] = { { 1, 1, Kind::context }, { 2, 2, Kind::context }, { std::nullopt, 3, Kind::deleted },
        { 3, std::nullopt, Kind::added }, { 4, 4, Kind::context } };
    ASSERT_EQ(files->code().size(), 5);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(files->code()[i].number, expected[i].number);
        EXPECT_EQ(files->code()[i].oldNumber, expected[i].oldNumber);
        EXPECT_EQ(files->code()[i].kind, expected[i].kind);
    }
}

TEST(KitGalleryTest, DialogsStandInlineSideBySideWithoutAScrim)
{
    DrawnGallery drawn(Appearance::light);
    auto *standard = drawn.gallery.findChild<KitGalleryStandard *>();
    ASSERT_NE(standard, nullptr);
    auto *modal = byIdentifier<KitModal>(*standard, u"kit-gallery-modal"_s);
    auto *deletion = standard->findChild<KitDeleteDialog *>();
    auto *rename = standard->findChild<KitRenameDialog *>();
    auto *form = standard->findChild<KitFormSheet *>();
    ASSERT_TRUE(modal && deletion && rename && form);
    EXPECT_FALSE(modal->props().scrim);
    EXPECT_FALSE(deletion->props().scrim);
    EXPECT_FALSE(rename->props().scrim);
    EXPECT_TRUE(standard->findChildren<KitScrim *>().isEmpty());
    // Each dialog is only its card: the page's ground shows right beside it, undimmed.
    const QRect card = frameIn(drawn.gallery, *modal->card());
    EXPECT_TRUE(sameColor(drawn.image.pixelColor(card.center().x(), card.top() - KitModal::band - 2),
        WorkspaceTheme::background()));
    // The modal and the delete dialog share a row, as do the rename dialog and the form.
    const QRect deleteFrame = frameIn(drawn.gallery, *deletion);
    const QRect renameFrame = frameIn(drawn.gallery, *rename);
    const QRect formFrame = frameIn(drawn.gallery, *form);
    EXPECT_EQ(frameIn(drawn.gallery, *modal).top(), deleteFrame.top());
    EXPECT_GT(deleteFrame.left(), card.right());
    EXPECT_EQ(renameFrame.top(), formFrame.top());
    EXPECT_GT(formFrame.left(), renameFrame.right());
    EXPECT_GT(renameFrame.top(), deleteFrame.bottom());
    EXPECT_EQ(deletion->confirmButton()->props().title, u"Delete credential"_s);
}

TEST(KitGalleryTest, StandardPiecesShowTheirForcedStates)
{
    DrawnGallery drawn(Appearance::light);
    auto *standard = drawn.gallery.findChild<KitGalleryStandard *>();
    ASSERT_NE(standard, nullptr);

    // The form's primary is disabled while its one field is empty and shows its placeholder.
    auto *form = standard->findChild<KitFormSheet *>();
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->primaryButton()->isEnabled());
    auto *formField = form->findChild<KitField *>();
    ASSERT_NE(formField, nullptr);
    EXPECT_TRUE(formField->editor()->text().isEmpty());
    EXPECT_EQ(formField->editor()->placeholderText(), u"Like claude-subscription"_s);
    EXPECT_NE(drawn.at(*form->primaryButton(), form->primaryButton()->rect().center()),
        drawn.at(*form->cancelButton(), form->cancelButton()->rect().center()));

    // The row menu closed offers three actions, drawn open four; both end with delete.
    const QString deleteTitle = RowAction(RowAction::delete_).title();
    auto *closed = byIdentifier<RowMenuButton>(*standard, u"kit-gallery-row-menu"_s);
    ASSERT_NE(closed, nullptr);
    QStringList closedTitles;
    for (const QAction *item : closed->menu()->actions())
        if (!item->isSeparator())
            closedTitles.append(item->text());
    ASSERT_EQ(closedTitles.size(), 3);
    EXPECT_EQ(closedTitles.last(), deleteTitle);
    auto *open = byIdentifier<KitPopover>(*standard, u"row-menu-drawn"_s);
    ASSERT_NE(open, nullptr);
    const QList<MenuRow *> rows = open->findChildren<MenuRow *>();
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows.first()->props().title, RowAction(RowAction::open).title());
    EXPECT_EQ(rows.last()->props().title, deleteTitle);
    EXPECT_TRUE(rows.last()->props().danger);

    // The menu that is no row's: the more glyph alone, with its two labelled items and no
    // words of the button's own.
    auto *menuButton = byIdentifier<QToolButton>(*standard, u"kit-gallery-menu-button"_s);
    ASSERT_NE(menuButton, nullptr);
    EXPECT_TRUE(menuButton->accessibleName().isEmpty());
    EXPECT_TRUE(menuButton->text().isEmpty());
    QStringList menuTitles;
    for (const QAction *item : menuButton->menu()->actions())
        menuTitles.append(item->text());
    EXPECT_EQ(menuTitles, QStringList({ u"Settings…"_s, u"Restart"_s }));

    // The stepper stands on the second of the idle steps, in words.
    auto *stepper = byIdentifier<KitStepperField>(*standard, u"kit-gallery-stepper"_s);
    ASSERT_NE(stepper, nullptr);
    EXPECT_EQ(stepper->props().values, StepperValues::idle());
    EXPECT_EQ(StepperValues::idle().indexOf(stepper->props().value.value()), 1);
    EXPECT_EQ(stepper->shownText(), u"5 min"_s);

    // The secret is masked, its sixteen characters all hidden.
    auto *secret = byIdentifier<KitField>(*standard, u"kit-gallery-secure-field"_s);
    ASSERT_NE(secret, nullptr);
    EXPECT_EQ(secret->editor()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(secret->editor()->text().size(), 16);
    EXPECT_FALSE(secret->shown());
}

TEST(KitGalleryTest, EveryProfilePictureDrawsInEitherAppearance)
{
    for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
        SCOPED_TRACE(appearance == Appearance::light ? "light" : "dark");
        DrawnGallery drawn(appearance);
        const QList<ShellIconView *> icons = drawn.gallery.findChildren<ShellIconView *>();
        ASSERT_EQ(icons.size(), 2); // the card's head and the sheet's
        for (const ShellIconView *icon : icons) {
            SCOPED_TRACE(qPrintable(icon->props().name));
            // Behind the icon lies its surroundings' ground, the colour just outside its frame.
            const QRect frame = frameIn(drawn.gallery, *icon);
            const QColor ground = drawn.image.pixelColor(frame.left() - 1, frame.center().y());
            int inked = 0;
            for (int y = frame.top(); y <= frame.bottom(); ++y)
                for (int x = frame.left(); x <= frame.right(); ++x)
                    inked += sameColor(drawn.image.pixelColor(x, y), ground, 40) ? 0 : 1;
            EXPECT_GT(inked, frame.width() * frame.height() / 20);
        }
    }
}

TEST(KitGalleryTest, LightPageMatchesItsGolden)
{
    // At one pixel per point: the page at twice that is a picture too large to keep.
    DrawnGallery drawn(Appearance::light);
    EXPECT_LT(RenderSheet::goldenDifference(
                  drawn.image, RenderSheet::goldenPath(u"Quenby/Shell/Kit/Goldens"_s, u"kit-gallery-light@1x.png"_s)),
        0.005);
}

TEST(KitGalleryTest, RendersTheWholePageLightAndDark)
{
    WorkspaceFont::registerUnbundled();
    QImage light;
    for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
        const ScopedAppearance pinned(appearance);
        const KitMotion::Pin still(false);
        KitGallery gallery;
        layOut(gallery, KitGallery::pageWidth);
        RenderSheet::settle(100);
        const QImage image = RenderSheet::grab(gallery, 2);
        EXPECT_EQ(image.width(), 2 * KitGallery::pageWidth);
        EXPECT_EQ(image.height(), 2 * gallery.height());
        const bool isLight = appearance == Appearance::light;
        const QString stem = isLight ? u"kit-gallery-light"_s : u"kit-gallery-dark"_s;
        RenderSheet::save(image, stem);
        // Each section on its own as well, for a closer look than the whole page gives.
        for (KitGallerySection *section : gallery.sections())
            RenderSheet::save(RenderSheet::grab(*section, 2), stem + u'-' + section->number());
        if (isLight)
            light = image;
        else
            EXPECT_LT(meanLuminance(image), meanLuminance(light) - 60);
    }
}
