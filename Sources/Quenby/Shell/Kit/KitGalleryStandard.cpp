/*
 * Stacks six rows of shared controls in one column, each row built by its own function and handed
 * over as a finished widget. Bindings come from a helper whose setter drops what it is given, so a
 * control that writes an edit and reads it back gets the starting value again. Rows of several
 * pieces go through one holder that measures the shadow bands of those pieces after they are laid
 * out and widens its margins by the largest; the text area is returned bare. The constructor keeps
 * no pointer to what it builds, so tests or tools reach a piece by its object name.
 */
#include "Shell/Kit/KitGalleryStandard.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Platform/PlatformWords.h"
#include "Presentation/DeleteWords.h"
#include "Presentation/EmptyWords.h"
#include "Presentation/RowAction.h"
#include "Presentation/StepperValues.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitDeleteDialog.h"
#include "Shell/Kit/KitDotGrid.h"
#include "Shell/Kit/KitEmptyPanel.h"
#include "Shell/Kit/KitField.h"
#include "Shell/Kit/KitFieldLabel.h"
#include "Shell/Kit/KitFormSheet.h"
#include "Shell/Kit/KitGallerySection.h"
#include "Shell/Kit/KitGlyph.h"
#include "Shell/Kit/KitIcon.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitMenuField.h"
#include "Shell/Kit/KitMenuLabel.h"
#include "Shell/Kit/KitModal.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/KitPageAdd.h"
#include "Shell/Kit/KitPopover.h"
#include "Shell/Kit/KitRenameDialog.h"
#include "Shell/Kit/KitSectionAdd.h"
#include "Shell/Kit/KitSidebarAdd.h"
#include "Shell/Kit/KitStepperField.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Kit/KitTextArea.h"
#include "Shell/Kit/RowMenuButton.h"
#include "Shell/Kit/RowMenuDrawn.h"

#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

// Builds `box` on a new widget that keeps, around its frame, the widest band its pieces
// reserve (the dialogs' shadows, the drawn menu's), so no shadow is cut where one row meets
// the next.
QWidget *standardBanded(const KitLayout::Box &box)
{
    // Made without a parent, so the caller has to place it in a layout or parent it.
    auto *holder = new QWidget;
    // Attaching comes first: the pieces become children of the holder when they are laid out, and
    // the search below finds nothing before that.
    QBoxLayout *layout = box.attachTo(holder);
    int band = 0;
    // Direct children are enough, because labeled() already reserves its content's band on the
    // column it returns. Asking deeper widgets too would count bands that lie inside a piece.
    for (const QWidget *piece : holder->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        band = std::max(band, KitOutsetItem::band(*piece));
    // The band is added to the box's own margins and does not replace them. Margins of 0 with
    // pieces reserving 0, 10 and 24 give 24 on each side; with no bands the margins stay as the
    // box gave them.
    layout->setContentsMargins(box.margins + QMargins(band, band, band, band));
    // Reported on the holder as well, so a layout around it can line up by the frames and not by
    // the widened edge.
    KitOutsetItem::reserve(*holder, band);
    return holder;
}

// The getter holds its own copy of the value, so the binding stays valid after the argument is
// gone.
template<typename T> KitBinding<T> standardConstant(T value)
{
    return { [value] { return value; }, [](const T &) {} };
}

// A desktop pop-up menu that is no row's: the more glyph alone on a borderless button, no
// indicator, at its own size. The glyph is its whole face: it carries no words of its own.
class StandardMenuButton final : public QToolButton
{
public:
    // The glyph is drawn at 15 on a button 26 square, so the area that takes a press is larger
    // than the drawing.
    static constexpr int side = 26;
    static constexpr qreal glyphSize = 15;

    StandardMenuButton()
    {
        KitIdentity::setIdentifier(*this, u"kit-gallery-menu-button"_s);
        // A press opens the menu at once. In the default mode the menu would wait for a long
        // press, and a short click would do nothing here.
        setPopupMode(QToolButton::InstantPopup);
        setAutoRaise(true);
        setFixedSize(side, side);
        // QToolButton does not take ownership in setMenu, so the menu is parented to the button to
        // be deleted with it.
        auto *items = new QMenu(this);
        items->addAction(KitMenuLabel::make(u"Settings…"_s, KitGlyph::gear, items));
        items->addAction(KitMenuLabel::make(u"Restart"_s, KitGlyph::reload, items));
        setMenu(items);
    }

protected:
    // The base class is not called, so the style draws no frame, menu arrow or pressed background;
    // whatever the button should show has to be painted here.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The colour is asked for at each paint, so a changed theme shows with the next repaint.
        KitIcon::paint(painter, KitGlyph::more, QRectF(rect()), glyphSize, WorkspaceTheme::secondary());
    }
};

QWidget *addsAndMenus()
{
    using namespace KitLayout;
    // The run callback receives the chosen action and ignores it, so Delete can be picked from
    // this menu without effect.
    auto *closed = new RowMenuButton({ .actions = { RowAction::open, RowAction::rename, RowAction::delete_ },
        .visible = true,
        .label = u"More"_s,
        .run = [](const RowAction &) {} });
    closed->setObjectName(u"kit-gallery-row-menu"_s);
    const Qt::Alignment middle = Qt::AlignVCenter;
    // The long captions wrap at the drawn menu's width: seven pieces side by side otherwise
    // ask for more than the page is wide.
    const auto piece = [](const QString &caption, QWidget *content) {
        // labeled() takes a whole number, hence the cast. A caption that already fits this width
        // stays on one line.
        return KitGallerySection::labeled(caption, content, Qt::AlignLeft | Qt::AlignTop, int(RowMenuDrawn::width));
    };
    // The pieces differ in height, so they are centred on one line, and the stretch at the end
    // takes the spare width so that it does not spread them apart.
    return standardBanded(
        Row({ Aligned { KitGallerySection::labeled(u"Page add"_s, KitPageAdd::make(u"New profile"_s, [] {})), middle },
                Aligned {
                    KitGallerySection::labeled(u"Section add"_s, KitSectionAdd::make(u"Add skill"_s, [] {})), middle },
                Aligned { KitGallerySection::labeled(
                              u"Sidebar add"_s, new KitSidebarAdd({ .help = u"New board"_s, .action = [] {} })),
                    middle },
                Aligned { piece(u"Row menu ••• (RowMenuButton, RowMenuItems)"_s, closed), middle },
                Aligned { piece(u"Row menu, drawn open for renders (RowMenuDrawn)"_s,
                              RowMenuDrawn::make(
                                  { RowAction::open, RowAction::rename, RowAction::duplicate, RowAction::delete_ })),
                    middle },
                Aligned { piece(u"A menu item with its icon (KitMenuLabel), for menus that aren't a row's"_s,
                              new StandardMenuButton),
                    middle },
                Aligned { KitGallerySection::labeled(
                              u"Field label"_s, new KitFieldLabel({ .text = u"Instructions"_s, .optional = true })),
                    middle },
                Stretch {} },
            18));
}

QWidget *fields()
{
    using namespace KitLayout;
    // Filled in step by step and then moved into the field; it must not be read after that.
    KitField::Props secret;
    secret.label = u"Value"_s;
    // The sample is a view, so it is turned into a QString that the binding can own.
    secret.text = standardConstant(KitGalleryStandard::secureSample.toString());
    secret.hint = u"Saved to the vault. You won’t see it again after you save."_s;
    secret.secure = true;
    auto *value = new KitField(std::move(secret));
    value->setObjectName(u"kit-gallery-secure-field"_s);

    // The selection repeats the value of the single option as a QVariant of the same type and
    // text; change the two together.
    auto *menu = new KitMenuField({ .label = u"For"_s,
        .options = { { QVariant(u"anthropic"_s), u"Anthropic (Claude)"_s } },
        .selection = standardConstant(QVariant(u"anthropic"_s)) });

    // The value is the raw text "5m"; the words function turns a raw value into what is read on
    // screen, so the binding never holds display text.
    auto *stepper = new KitStepperField({ .label = u"When idle, after"_s,
        .values = StepperValues::idle(),
        .value = standardConstant(u"5m"_s),
        .words = [](const QString &raw) { return PlatformWords::duration(raw); } });
    stepper->setObjectName(u"kit-gallery-stepper"_s);

    // Neither field has a width of its own: the two share what the stepper leaves.
    return standardBanded(Row(
        { Aligned { value, Qt::AlignTop, 1 }, Aligned { menu, Qt::AlignTop, 1 }, Aligned { stepper, Qt::AlignTop } },
        22));
}

QWidget *textArea()
{
    // Returned without a band or a row around it, so the page column gives it the full width
    // directly.
    auto *area = new KitTextArea({ .label = u"Instructions"_s,
        .text = standardConstant(u"Run the tests before you say a change is done."_s),
        .optional = true,
        .minHeight = 60 });
    area->setObjectName(u"kit-gallery-text-area"_s);
    return area;
}

QWidget *modalAndDelete()
{
    using namespace KitLayout;
    auto *words = KitText::label(
        u"KitModal: the 440-point frame of the standard modals."_s, WorkspaceFont::font(13), &WorkspaceTheme::ink);
    // Without wrapping, the label would ask for the width of its whole sentence on one line.
    words->setWordWrap(true);
    auto *modal = new KitModal({ .scrim = false }, words,
        { new KitButton(
            { .title = u"OK"_s, .style = KitButton::Style::outline, .size = KitButton::Size::sm, .action = [] {} }) });
    modal->setObjectName(u"kit-gallery-modal"_s);
    auto *deletion = new KitDeleteDialog({ .words
        = DeleteWords::asking(u"old-openai-key"_s, u"credential"_s, u"Nothing uses it."_s, {}, true, u"Delete"_s),
        .working = false,
        .scrim = false,
        .glyph = KitGlyph::trash,
        .cancel = [] {},
        .confirm = [] {} });
    return standardBanded(Row({ Aligned { modal, Qt::AlignTop }, Aligned { deletion, Qt::AlignTop }, Stretch {} }, 22));
}

QWidget *renameAndForm()
{
    using namespace KitLayout;
    auto *rename = new KitRenameDialog({ .title = u"Rename team"_s,
        .label = u"Name"_s,
        .initial = u"Release team"_s,
        .primary = u"Save"_s,
        .scrim = false,
        .cancel = [] {},
        .save = [](const QString &) {} });
    KitField::Props name;
    name.label = u"Name"_s;
    // The empty value leaves room for the placeholder and matches the disabled primary button
    // below: together they show a form nobody has filled in yet.
    name.text = standardConstant(QString());
    name.placeholder = u"Like claude-subscription"_s;
    auto *form = new KitFormSheet({ .title = u"Add credential"_s,
                                      .width = 380,
                                      .primary = u"Add credential"_s,
                                      .primaryDisabled = true,
                                      .cancel = [] {},
                                      .confirm = [] {} },
        { new KitField(std::move(name)) });
    return standardBanded(Row({ Aligned { rename, Qt::AlignTop }, Aligned { form, Qt::AlignTop }, Stretch {} }, 22));
}

// The empty page in a frame of a page's size, the dot grid over it as a page's ground shows.
QWidget *emptyPageFrame()
{
    auto *frame = new QWidget;
    // Setting a fixed size also resizes the widget at once, so frame->rect() further down is
    // already 480 by 360 before the frame is shown.
    frame->setFixedSize(480, 360);
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new KitEmptyPage({ .glyph = KitGlyph::teams,
        .words = EmptyWords::teams(),
        .primaryGlyph = KitGlyph::plus,
        .primaryRole = KitRole::pageAdd,
        .primary = [] {} }));
    // The grid is a child of the frame but not in its layout, so it can cover the page instead of
    // taking a place beside it. Its geometry is set once by hand, which holds because the frame
    // cannot change size.
    auto *dots = new KitDotGrid(frame);
    dots->setGeometry(frame->rect());
    // States the stacking outright, so the grid stays on top even if the children are later made
    // in another order.
    dots->raise();
    return frame;
}

QWidget *emptyPlaces()
{
    using namespace KitLayout;
    auto *panel = new KitEmptyPanel({ .glyph = KitGlyph::profiles,
        .words = EmptyWords::profiles(),
        .primaryGlyph = KitGlyph::plus,
        .primaryRole = KitRole::pageAdd,
        .primary = [] {} });
    return standardBanded(
        Row({ Aligned { panel, Qt::AlignTop }, Aligned { emptyPageFrame(), Qt::AlignTop }, Stretch {} }, 22));
}

} // namespace

KitGalleryStandard::KitGalleryStandard(QWidget *parent)
    : QWidget(parent)
{
    using namespace KitLayout;
    // The fields and the text area take the width they are offered: the page's.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The list order is the order down the page. The calls inside the braces also run from left to
    // right.
    Column({ addsAndMenus(), fields(), textArea(), modalAndDelete(), renameAndForm(), emptyPlaces() }, 22)
        .attachTo(this);
}

} // namespace quenby
