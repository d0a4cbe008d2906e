/*
 * Builds an item's page once, in the constructor, from props whose `Pieces` callbacks supply the
 * widgets: the crumbs, then the header, then the content beside the side column. The page goes
 * into a scroll area when it scrolls or fills the height, and straight into the outer layout
 * otherwise. Later changes are narrow: `setTitle` updates the title label and the crumbs, and
 * `revealChanged` queues `reveal`, which scrolls to the named child and clears the binding. The
 * first show calls `revealChanged` too.
 */
#include "Shell/Library/LibraryItemPage.h"

#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitKeys.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/KitScroll.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Library/LibraryShareSoon.h"
#include "Shell/Library/LibraryTitleField.h"
#include "Shell/Marketplace/Kit/ItemCrumb.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QBoxLayout>
#include <QEasingCurve>
#include <QLabel>
#include <QPointer>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// An unset callback and null entries both come out as nothing, so the builders below lay out the
// result without checks. The callback runs again on each call, so each part is asked for once.
QList<QWidget *> itemPieces(const LibraryItemPage::Pieces &build)
{
    if (!build)
        return {};
    QList<QWidget *> made = build();
    made.removeAll(nullptr);
    return made;
}

// A box of `direction` with no margins holding `pieces`, each aligned by `alignment`.
QBoxLayout *itemStack(QBoxLayout::Direction direction, int spacing, const QList<QWidget *> &pieces,
    Qt::Alignment alignment, QWidget *owner = nullptr)
{
    // Without an owner the box has no parent yet, and the caller must hand it to `setLayout` or
    // `addLayout`.
    auto *box = new QBoxLayout(direction, owner);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(spacing);
    for (QWidget *piece : pieces)
        KitOutsetItem::add(*box, piece, 0, alignment);
    return box;
}

} // namespace

LibraryItemPage::LibraryItemPage(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    KitIdentity::setIdentifier(*this, u"library-item-page"_s);
    // Escape is the page's cancel key wherever the focus is inside it.
    KitKeys::markScope(*this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_page = buildPage();
    // Must follow `buildPage`, which makes `m_crumb`.
    m_crumb->answerCancel(*this);
    if (m_props.fillsHeight || m_props.scrolls) {
        m_scroll = new QScrollArea;
        m_scroll->setFrameShape(QFrame::NoFrame);
        m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The page is at least as tall as the visible area; without `fillsHeight` its parts
        // stay at the top of it.
        m_scroll->setWidgetResizable(true);
        // The scroll area takes ownership of the page; `m_page` is kept as the origin that
        // `reveal` measures from.
        m_scroll->setWidget(m_page);
        KitScroll::showThrough(*m_scroll);
        outer->addWidget(m_scroll);
    } else {
        outer->addWidget(m_page);
    }
}

QWidget *LibraryItemPage::buildPage()
{
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(32, 22, 32, 22);
    column->setSpacing(22);
    m_crumb = new ItemCrumb({ .trail = m_props.crumbs, .back = m_props.back });
    column->addWidget(m_crumb);
    column->addWidget(buildHeader());
    // Spare height goes to the body when the page fills the height, and otherwise to the stretch
    // after it.
    column->addWidget(buildBody(), m_props.fillsHeight ? 1 : 0);
    if (!m_props.fillsHeight)
        column->addStretch(1);
    return page;
}

QWidget *LibraryItemPage::buildHeader()
{
    auto *header = new QWidget;
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);

    auto *tileFrame = new QWidget;
    tileFrame->setFixedSize(tileSide, tileSide);
    auto *tileBox = itemStack(QBoxLayout::LeftToRight, 0, itemPieces(m_props.tile), Qt::AlignCenter, tileFrame);
    tileBox->setAlignment(Qt::AlignCenter);
    row->addWidget(tileFrame, 0, Qt::AlignTop);

    auto *nameBlock = new QWidget;
    // The name block takes the spare width of the row, since the tile and the buttons have no
    // stretch, and it does not shrink below `nameMinWidth`.
    nameBlock->setMinimumWidth(nameMinWidth);
    nameBlock->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *names = new QVBoxLayout(nameBlock);
    names->setContentsMargins(0, 0, 0, 0);
    names->setSpacing(6);
    // A name binding gives an editable field and leaves `m_title` null; without one `m_nameField`
    // stays null, so code using either must check it.
    if (m_props.name) {
        m_nameField = new LibraryTitleField(
            { .text = *m_props.name, .placeholder = m_props.namePlaceholder, .focusOnAppear = m_props.focusName });
        KitOutsetItem::add(*names, m_nameField, 0, Qt::AlignLeft);
    } else {
        const QFont face = m_props.mono ? WorkspaceFont::mono(23, QFont::DemiBold)
                                        : WorkspaceFont::tracked(WorkspaceFont::display(28, QFont::Medium), -0.3);
        m_title = KitText::label(m_props.title, face, &WorkspaceTheme::ink);
        KitIdentity::setIdentifier(*m_title, u"item-title"_s);
        m_title->setWordWrap(true);
        m_title->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        // Two lines at most; a longer name is cut at the second line's end.
        m_title->setMaximumHeight(m_title->fontMetrics().lineSpacing() * 2);
        names->addWidget(m_title);
    }
    auto *description = new QWidget;
    description->setFont(WorkspaceFont::font(13.5));
    KitText::follow(*description, QPalette::WindowText, &WorkspaceTheme::secondary);
    itemStack(QBoxLayout::TopToBottom, 0, itemPieces(m_props.description), Qt::AlignLeft, description);
    names->addWidget(description);
    auto *meta = itemStack(QBoxLayout::LeftToRight, 12, itemPieces(m_props.meta), Qt::AlignVCenter);
    // The stretch takes the rest of the width, so the facts stay together at the leading side.
    meta->addStretch(1);
    names->addSpacing(2);
    names->addLayout(meta);
    row->addWidget(nameBlock, 1, Qt::AlignTop);

    auto *actions = new QWidget;
    actions->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    itemStack(QBoxLayout::LeftToRight, 8, itemPieces(m_props.actions), Qt::AlignVCenter, actions);
    row->addWidget(actions, 0, Qt::AlignTop);
    return header;
}

QWidget *LibraryItemPage::buildBody()
{
    auto *body = new QWidget;
    auto *row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(28);

    m_contentColumn = new QWidget;
    KitIdentity::setIdentifier(*m_contentColumn, u"item-content"_s);
    m_contentColumn->setSizePolicy(
        QSizePolicy::Expanding, m_props.fillsHeight ? QSizePolicy::Expanding : QSizePolicy::Preferred);
    auto *content = itemStack(QBoxLayout::TopToBottom, 18, itemPieces(m_props.content), Qt::Alignment());
    content->addStretch(1);
    m_contentColumn->setLayout(content);
    row->addWidget(m_contentColumn, 1);

    m_sideColumn = new QWidget;
    KitIdentity::setIdentifier(*m_sideColumn, u"item-side"_s);
    m_sideColumn->setFixedWidth(sideWidth);
    QList<QWidget *> side = itemPieces(m_props.side);
    // The notice joins the list before the box is built, so it is spaced like the other pieces:
    // for pieces A and B, `shareFirst` gives notice, A, B, and otherwise the order is A, B,
    // notice.
    if (m_props.share) {
        auto *notice = new LibraryShareSoon({ .noun = *m_props.share });
        if (m_props.shareFirst)
            side.prepend(notice);
        else
            side.append(notice);
    }
    auto *sideBox = itemStack(QBoxLayout::TopToBottom, 12, side, Qt::Alignment());
    m_sideColumn->setLayout(sideBox);
    // With `Maximum` and the top alignment the column stays as tall as its pieces, however tall
    // the content beside it grows.
    m_sideColumn->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Maximum);
    row->addWidget(m_sideColumn, 0, Qt::AlignTop);
    return body;
}

void LibraryItemPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Qt sends a show event each time the page comes back, but after the first one new values are
    // acted on through `revealChanged` alone.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    // A value set before the page came on screen is acted on now.
    revealChanged();
}

void LibraryItemPage::setTitle(QString title, QStringList crumbs)
{
    m_props.title = std::move(title);
    m_props.crumbs = std::move(crumbs);
    // A page with a name field has no label, so there the new title is only stored; the field
    // works on its own binding.
    if (m_title)
        m_title->setText(m_props.title);
    if (m_crumb)
        m_crumb->setTrail(m_props.crumbs);
}

// The queued call is tied to the page, so it lapses if the page is destroyed first. When the
// clearing write at the end of `reveal` leads back here, the absent value ends the round.
void LibraryItemPage::revealChanged()
{
    if (!m_scroll || !m_props.reveal || !m_props.reveal->value())
        return;
    // Never during layout: the scroll waits for the next turn, when the page is laid out.
    QTimer::singleShot(0, this, [this] { reveal(); });
}

void LibraryItemPage::reveal()
{
    // Read again, because the value may have changed since the call was queued. If two calls were
    // queued for one value, the first clears it and the second stops here.
    const std::optional<QString> wanted = m_props.reveal->value();
    if (!wanted)
        return;
    // Settles any pending layout, so the child's position read below is up to date.
    m_page->layout()->activate();
    QWidget *target = nullptr;
    // The search covers every depth, and the first child with the name wins when several carry it.
    const QList<QWidget *> children = m_page->findChildren<QWidget *>();
    for (QWidget *child : children) {
        if (child->objectName() == *wanted) {
            target = child;
            break;
        }
    }
    if (target) {
        QScrollBar *bar = m_scroll->verticalScrollBar();
        // The child's top in page coordinates is the scroll value that brings it to the top of the
        // view, held to what the bar can reach: with a range of 0 to 600, a child at 250 gives 250
        // and one at 900 gives 600, the end of the page.
        const int top = std::clamp(target->mapTo(m_page, QPoint(0, 0)).y(), bar->minimum(), bar->maximum());
        const int ms = KitMotion::duration(revealMs);
        if (ms == 0) {
            bar->setValue(top);
        } else {
            // No start value is set, so the slide begins wherever the bar stands. It belongs to
            // the bar and deletes itself when it stops.
            auto *slide = new QPropertyAnimation(bar, "value", bar);
            slide->setDuration(ms);
            slide->setEasingCurve(QEasingCurve::OutCubic);
            slide->setEndValue(top);
            slide->start(QAbstractAnimation::DeleteWhenStopped);
        }
    }
    // Consumed whether or not a child carried it, so the same value can be asked again.
    m_props.reveal->write(std::nullopt);
}

} // namespace quenby
