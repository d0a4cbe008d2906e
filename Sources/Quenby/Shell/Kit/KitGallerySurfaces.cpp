/*
 * Shows containers and overlays as still scenes: two blocks of captioned pieces and then a table
 * fed by the caller's rows. Popovers, the dialog and the sheet are placed as ordinary widgets
 * inside the page, with empty actions, so nothing opens or closes. The sheet scene is stacked by
 * hand on a stage of fixed size, where the order in which the children are made decides what
 * covers what. The table's callbacks keep their own copy of the rows and address them by index, so
 * the id list and the rows must stay in the same order.
 */
#include "Shell/Kit/KitGallerySurfaces.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Kit/FitOrScroll.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitCard.h"
#include "Shell/Kit/KitDialog.h"
#include "Shell/Kit/KitField.h"
#include "Shell/Kit/KitGallerySection.h"
#include "Shell/Kit/KitKebab.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitMenuList.h"
#include "Shell/Kit/KitPanel.h"
#include "Shell/Kit/KitPopover.h"
#include "Shell/Kit/KitSaveBar.h"
#include "Shell/Kit/KitScrim.h"
#include "Shell/Kit/KitShape.h"
#include "Shell/Kit/KitSheetHeader.h"
#include "Shell/Kit/KitTable.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Kit/MenuDivider.h"
#include "Shell/Kit/MenuRow.h"
#include "Shell/Kit/MonoLabel.h"
#include "Shell/Kit/PlaceText.h"
#include "Shell/Kit/RuntimeTag.h"
#include "Shell/Kit/SheetFrame.h"
#include "Shell/Kit/SheetHead.h"
#include "Shell/Kit/SidePanelCard.h"
#include "Shell/Kit/SidePanelSection.h"
#include "Shell/Kit/StateChip.h"
#include "Shell/ShellIconView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

using KitText::label;

// A piece on a rounded fill of `token`: the fit-or-scroll box and the sheet's stage.
class SurfaceGround final : public QWidget
{
public:
    // Takes the fill as a function and not as a colour, so the colour can be looked up again
    // whenever the widget paints.
    SurfaceGround(QSize size, QColor (*fill)(), qreal radius)
        : m_fill(fill)
        , m_radius(radius)
    {
        setFixedSize(size);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A radius of 0 needs no rounded path. The sheet's stage passes 0 and takes the plain
        // fill; the fit-or-scroll box passes 12 and takes the path.
        if (m_radius > 0)
            painter.fillPath(KitShape::roundedRect(QRectF(rect()), m_radius), m_fill());
        else
            painter.fillRect(rect(), m_fill());
    }

private:
    // Called at each paint without a check, so it must not be null. Both users pass a
    // WorkspaceTheme function.
    QColor (*m_fill)();
    qreal m_radius = 0;
};

// A label that may break its line. It has no width of its own to break at, so the container around
// it has to set one, as the fixed-width panel and card do.
QLabel *wrapped(const QString &text, const QFont &font, KitText::Token color)
{
    QLabel *shown = label(text, font, std::move(color));
    shown->setWordWrap(true);
    return shown;
}

// Hands the widget back so that it can be wrapped around a constructor call. The result is a plain
// QWidget, so settings of the derived class have to be made before this call.
QWidget *fixedWidth(QWidget *widget, int width)
{
    widget->setFixedWidth(width);
    return widget;
}

QWidget *firstRow()
{
    using namespace KitLayout;
    // Shared by the three panels, so they differ in ground, border and content but not in their
    // inner spacing.
    const QMargins padding(14, 14, 14, 14);
    auto *count = new QWidget;
    Column({ new MonoLabel({ u"Agents here"_s, WorkspaceTheme::Token::text3 }),
               label(u"3"_s, WorkspaceFont::font(26, QFont::DemiBold), &WorkspaceTheme::ink) },
        4)
        .attachTo(count);
    auto *plain = fixedWidth(new KitPanel({ .padding = padding }, count), 180);
    auto *soft = fixedWidth(new KitPanel({ .soft = true, .dashed = true, .padding = padding },
                                wrapped(u"A cloud agent starts with an empty folder of its own."_s, WorkspaceFont::font(12.5),
                                    &WorkspaceTheme::secondary)),
        220);
    auto *attention = fixedWidth(
        new KitPanel({ .padding = padding }, label(u"Needs attention"_s, WorkspaceFont::font(13), &WorkspaceTheme::ink)), 160);

    // The section gets its inset through its own contents margins, set before the card takes it.
    auto *section = new SidePanelSection({ u"Where it’s kept"_s }, { label(u"Cloud"_s, WorkspaceFont::font(13), &WorkspaceTheme::ink) });
    section->setContentsMargins(16, 16, 16, 16);
    auto *side = new SidePanelCard({ 220 }, section);
    // The card's height is fixed as its width is, so it keeps its shape however little the section
    // holds.
    side->setFixedHeight(96);

    auto *places = new QWidget;
    Column({ new PlaceText({ u"Cloud"_s, PlaceText::PlaceTone::cloud, false, 12.5 }),
               new PlaceText({ u"Maya’s computer → Cloud"_s, PlaceText::PlaceTone::moving, false, 12.5 }) },
        6)
        .attachTo(places);

    auto *header = fixedWidth(
        new KitSheetHeader({ u"Add credential"_s, u"Saved to the vault"_s, [] {} }), 420);
    // The note gives the reason for the disabled button: name and value are still missing.
    auto *saveBar = fixedWidth(new KitSaveBar({ .note = u"Name and value are needed."_s,
                                   .primary = u"Add credential"_s,
                                   .disabled = true,
                                   .cancel = [] {},
                                   .confirm = [] {} }),
        420);

    auto *icon = new ShellIconView({ u"type-custom"_s });
    icon->setFixedSize(22, 22);
    auto *cardText = wrapped(u"Done. The README and the changelog both say 3× and 9×."_s, WorkspaceFont::font(13), &WorkspaceTheme::ink);
    // The inset is put on the label itself, so the wrapped words keep 12 points from the edges of
    // the area the card gives them.
    cardText->setContentsMargins(12, 12, 12, 12);
    // The name takes the room between the icon and the chip, as a spacer after it would.
    auto *cardName = label(u"Docs writer"_s, WorkspaceFont::font(13, QFont::DemiBold), &WorkspaceTheme::ink);
    cardName->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The braces hold the head from the leading edge on: icon, name, chip, kebab. The body text is
    // passed after them.
    auto *card = fixedWidth(new KitCard({ .radius = 16, .ringed = false, .selected = false },
                                { icon, cardName, new StateChip({ BoardCardChip::asleep, u"Asleep"_s, 12 }),
                                    new KitKebab({ .on = false, .label = u"More"_s, .action = [] {} }) },
                                cardText),
        320);
    auto *reviewer = label(u"Reviewer"_s, WorkspaceFont::font(13), &WorkspaceTheme::ink);
    reviewer->setContentsMargins(14, 14, 14, 14);
    // Passes no head, just the content, and sets no width, so this card stays about as wide as its
    // one word and needs the narrow caption below.
    auto *ringed = new KitCard({ .radius = 8, .ringed = true, .selected = true }, reviewer);

    const Qt::Alignment top = Qt::AlignTop;
    // Nine pieces are wider than the page, so they stand in two lines.
    auto *rows = new QWidget;
    // Five pieces stand in the first line and four in the second. Each line ends in a stretch, so
    // its pieces keep their own widths, and the top alignment keeps the captions level although
    // the pieces differ in height.
    Column({ Row({ Aligned { KitGallerySection::labeled(u"Panel"_s, plain), top },
                     Aligned { KitGallerySection::labeled(u"Panel · soft, dashed"_s, soft), top },
                     Aligned { KitGallerySection::labeled(u"Panel · attention"_s, attention), top },
                     Aligned { KitGallerySection::labeled(u"Side panel"_s, side), top },
                     Aligned { KitGallerySection::labeled(u"Place · glyph and words"_s, places), top }, Stretch {} },
                 22),
               Row({ Aligned { KitGallerySection::labeled(u"Sheet header"_s, header), top },
                   Aligned { KitGallerySection::labeled(u"Save bar"_s, saveBar), top },
                   Aligned { KitGallerySection::labeled(u"Card, with a head"_s, card), top },
                   // The three before it leave this one less room than its caption takes on one line.
                   Aligned { KitGallerySection::labeled(u"Card · needs you, selected"_s, ringed, Qt::AlignLeft | Qt::AlignTop, 110), top },
                   Stretch {} },
                   22) },
        22)
        .attachTo(rows);
    return rows;
}

// Each row shows another state of a menu row: a shortcut, a hover, a selection and a dangerous
// action. The popover supplies the padding, so the column inside has none.
QWidget *menuPopover()
{
    auto *rows = new QWidget;
    auto *column = new QVBoxLayout(rows);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new MenuRow({ .title = u"Open full size"_s, .glyph = KitGlyph::expand, .shortcut = u"Return"_s, .action = [] {} }));
    // The hover look is set by hand, so the row shows it with no pointer over it.
    column->addWidget(new MenuRow({ .title = u"Move to the cloud"_s, .glyph = KitGlyph::cloud, .look = KitLook::hover, .action = [] {} }));
    column->addWidget(new MenuRow({ .title = u"Launch week"_s, .glyph = KitGlyph::board, .selected = true, .action = [] {} }));
    column->addWidget(new MenuRow({ .title = u"Take off this board"_s, .glyph = KitGlyph::x, .action = [] {} }));
    // Sets the ending action apart from the harmless ones above it.
    column->addWidget(new MenuDivider);
    column->addWidget(new MenuRow({ .title = u"End agent…"_s, .glyph = KitGlyph::trash, .danger = true, .action = [] {} }));
    return new KitPopover({ .width = 236, .padding = 6, .dialog = false }, rows);
}

// A menu with more rows than its height limit shows, so the list has to scroll.
QWidget *scrollingMenu()
{
    QList<KitMenuList::Row> rows;
    // Each row is paired with its number as the value the list knows it by. Number 12 is marked
    // selected here and named again as the chosen value below; change both together. It lies
    // beyond the ten rows the caption speaks of, so the marked row is not among the first ones.
    for (int number = 1; number <= 16; ++number)
        rows.append({ new MenuRow({ .title = u"Profile %1"_s.arg(number), .selected = number == 12, .action = [] {} }), number });
    auto *list = new KitMenuList({ .tallest = 318, .spacing = 0, .chosen = QVariant(12) }, std::move(rows));
    list->setObjectName(u"kit-gallery-menu-list"_s);
    return new KitPopover({ .width = 200, .padding = 6, .dialog = false }, list);
}

// Gives the scroller more than it can show. The column needs 24 points of margins and 5 gaps of 8,
// 64 in all, which leaves 32 of the 96 for six lines, about 5 each and far less than a line of
// 13-point text. Fewer lines or a taller box could make the content fit, and the scrolling would
// no longer be seen.
QWidget *fitOrScroll()
{
    auto *lines = new QWidget;
    auto *column = new QVBoxLayout(lines);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);
    for (int number = 1; number <= 6; ++number)
        column->addWidget(label(u"Line %1 of a sheet's middle"_s.arg(number), WorkspaceFont::font(13), &WorkspaceTheme::ink));
    auto *ground = new SurfaceGround(QSize(220, 96), &WorkspaceTheme::surface, 12);
    auto *inside = new QVBoxLayout(ground);
    // No margins, so the scroller fills the ground to its edges; the inset of 12 belongs to the
    // lines and scrolls with them.
    inside->setContentsMargins(0, 0, 0, 0);
    inside->addWidget(new FitOrScroll(lines));
    return ground;
}

// The stage has no layout, so the scrim and the sheet both get their geometry by hand and can
// overlap.
QWidget *sheetScene()
{
    auto *stage = new SurfaceGround(QSize(480, 290), &WorkspaceTheme::board, 0);
    // Made before the sheet, because Qt stacks later children above earlier ones. Made after it,
    // the scrim would cover the sheet.
    auto *scrim = new KitScrim(stage);
    // Repeats the stage's size of 480 by 290; a change to one needs the other.
    scrim->setGeometry(0, 0, 480, 290);

    auto *icon = new ShellIconView({ u"type-custom"_s });
    icon->setFixedSize(34, 34);
    auto *head = new SheetHead({ u"New agent on Launch week"_s, [] {} }, { icon },
        { label(u"From the Backend Developer profile ·"_s, WorkspaceFont::font(12), &WorkspaceTheme::text3),
            new RuntimeTag({ u"claude-code"_s, std::nullopt, 11 }) });
    KitField::Props name;
    name.label = u"Name"_s;
    // The getter returns a fixed name and the setter drops the edit, as in the other gallery
    // fields.
    name.text = { [] { return u"Backend Developer 2"_s; }, [](const QString &) {} };
    auto *content = new QWidget;
    KitLayout::Column({ new KitField(std::move(name)) }, 14, QMargins(18, 16, 18, 16)).attachTo(content);
    auto *note = label(u"Starts as soon as you add it."_s, WorkspaceFont::font(12), &WorkspaceTheme::text3);
    // The note expands sideways, which pushes the two buttons to the trailing edge of the footer.
    note->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *sheet = new SheetFrame({ 420 }, { head }, content,
        { note, new KitButton({ .title = u"Cancel"_s, .style = KitButton::Style::ghost, .action = [] {} }),
            new KitButton({ .title = u"Add to board"_s, .style = KitButton::Style::glow, .action = [] {} }) },
        stage);
    // Asked for once the sheet has its head, content and footer, so the hint covers them. The
    // width is set to 420 whatever the hint says, which leaves (480 - 420) / 2 = 30 on each side.
    // Just the height is taken from the hint, held to at least 1 because an invalid size has a
    // height of -1.
    const QSize wanted = sheet->sizeHint();
    // Top-aligned, padded 24 above, clipped by the stage like the scene it stands for.
    sheet->setGeometry((480 - 420) / 2, 24, 420, std::max(wanted.height(), 1));
    return stage;
}

QWidget *secondRow()
{
    using namespace KitLayout;
    // The cancelling button is listed before the confirming one, and each carries a role that
    // tells the two apart by more than their words.
    auto *dialog = new KitDialog({ u"End Docs writer?"_s,
        u"It saves a final version and stops for good. Its files are kept for 30 days, then deleted."_s,
        { { u"Keep it"_s, KitRole::cancel, false, [] {} }, { u"End agent"_s, KitRole::deleteConfirm, false, [] {} } }, 330 });
    const Qt::Alignment top = Qt::AlignTop;
    // Five pieces are wider than the page, so the sheet scene takes a line of its own.
    auto *rows = new QWidget;
    // The dialog and the popovers are plain pieces of this row, so they take up room on the page
    // instead of floating over it.
    Column({ Row({ Aligned { KitGallerySection::labeled(u"Popover with menu rows"_s, menuPopover()), top },
                     Aligned { KitGallerySection::labeled(u"Menu list · scrolls past ten rows"_s, scrollingMenu()), top },
                     Aligned { KitGallerySection::labeled(u"Fit or scroll"_s, fitOrScroll()), top },
                     Aligned { KitGallerySection::labeled(u"Dialog"_s, dialog), top }, Stretch {} },
                 30),
               Row({ Aligned { KitGallerySection::labeled(u"Sheet over the scrim"_s, sheetScene()), top }, Stretch {} }, 30) },
        22)
        .attachTo(rows);
    return rows;
}

// A cell's words in the colour of their row, so a dim row shows its words dimmed.
QLabel *surfacesRowText(const QString &text, const QFont &font)
{
    auto *shown = new QLabel(text);
    // QLabel guesses the format by default, so a name that looks like markup would be rendered as
    // such; plain text shows it letter by letter.
    shown->setTextFormat(Qt::PlainText);
    shown->setFont(font);
    return shown;
}

// Turns the rows into the table's ids and callbacks. The table asks for each cell by row and
// column, and the cell's widget is made at that moment.
QWidget *table(const QList<KitGallerySurfaces::Row> &rows)
{
    QStringList ids;
    // Collected in list order, so the index the table passes to the callbacks points at the same
    // row in the copy they hold.
    for (const KitGallerySurfaces::Row &row : rows)
        ids.append(row.id);
    KitTable::Props props;
    // The three given widths add up to 180 + 190 + 80 = 450 of the table's 900; the Agent column
    // gives none.
    props.columns = { { u"Agent"_s, std::nullopt, Qt::AlignLeft }, { u"State"_s, 180, Qt::AlignLeft },
        { u"Where"_s, 190, Qt::AlignLeft }, { u"Last"_s, 80, Qt::AlignRight } };
    props.rows = ids;
    // The selection goes by id and not by index, so it stays on the same agent when the rows are
    // reordered. A list without this id has no row to match it.
    props.selected = u"backend"_s;
    // The callbacks are kept in the props and run after this function has returned, so they
    // capture the list by value; a QList copy shares its data and costs little. In the standard
    // rows the third, which has ended, is the dim one.
    props.dim = [rows](int row) { return rows.value(row).chip == BoardCardChip::ended; };
    props.attention = [](int) { return false; };
    props.cell = [rows](int row, int column) -> QWidget * {
        // A reference into the captured copy, used within this call alone. The index must lie
        // within the list, as operator[] does not give a default for one outside it.
        const KitGallerySurfaces::Row &value = rows[row];
        switch (column) {
        case 0:
            return surfacesRowText(value.name, WorkspaceFont::font(13.5, QFont::Medium));
        case 1:
            return new StateChip({ value.chip, value.word, 13 });
        case 2:
            return surfacesRowText(value.place, WorkspaceFont::font(13));
        // Serves the Last column, and would serve a further column too: one added above shows
        // "now" until it gets a case of its own.
        default:
            return surfacesRowText(u"now"_s, WorkspaceFont::mono(11.5));
        }
    };
    auto *shown = new KitTable(std::move(props));
    shown->setObjectName(u"kit-gallery-table"_s);
    shown->setFixedWidth(900);
    return shown;
}

} // namespace

// The rows are kept in the member, and the body reads them from there because the parameter has
// been moved from.
KitGallerySurfaces::KitGallerySurfaces(QList<Row> rows, QWidget *parent)
    : QWidget(parent)
    , m_rows(std::move(rows))
{
    using namespace KitLayout;
    // The table is aligned to the left so that it keeps its fixed width at the leading edge when
    // the page is wider.
    Column({ firstRow(), secondRow(),
               Aligned { KitGallerySection::labeled(u"Table: a selected row, a dim row"_s, table(m_rows)), Qt::AlignLeft } },
        22)
        .attachTo(this);
}

// The table's look depends on two of these entries: the id "backend" is the one it selects, and
// the ended chip is what dims a row. The fields stand in the order id, name, chip, chip word and
// place.
QList<KitGallerySurfaces::Row> KitGallerySurfaces::standardRows()
{
    return {
        { u"lead"_s, u"Lead"_s, BoardCardChip::running, u"Running"_s, u"Cloud"_s },
        { u"backend"_s, u"Backend Developer"_s, BoardCardChip::moving, u"Moving"_s, u"Local → Cloud"_s },
        { u"old"_s, u"Changelog writer"_s, BoardCardChip::ended, u"Ended"_s, u"Cloud"_s },
    };
}

} // namespace quenby
