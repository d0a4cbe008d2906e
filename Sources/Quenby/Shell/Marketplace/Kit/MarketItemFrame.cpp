/*
 * Lays out an item page once, in the constructor, and afterwards changes only the crumb's trail,
 * the parts in three slots and the removal question. The header, side and main setters share one
 * swap that takes the old part out and lays the new one in. The question is a dialog over the
 * page, outside the scroll area, so it does not scroll with the columns. Qt's parent chain under
 * the page owns the widgets; the frame keeps plain pointers to them.
 */
#include "Shell/Marketplace/Kit/MarketItemFrame.h"

#include "Presentation/DeleteWords.h"
#include "Shell/Kit/KitDeleteDialog.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitScroll.h"
#include "Shell/Marketplace/Kit/ItemCrumb.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace quenby {

namespace {

// `current` refers to the caller's member, so the frame's accessors give the new part as soon as
// this returns. A null `made` leaves the slot empty. Each call needs a newly made widget, as the
// one in `current` is always let go.
void itemFrameSwap(QVBoxLayout *slot, QWidget *&current, QWidget *made)
{
    if (current) {
        slot->removeWidget(current);
        current->hide();
        // Out of the page at once, so nothing finds the old part; deleted later, as the click
        // that asked for the new part may come from inside the old one.
        current->setParent(nullptr);
        current->deleteLater();
    }
    current = made;
    // Before the slot's closing stretch, so the part takes its full height at the top.
    if (made)
        slot->insertWidget(0, made);
}

} // namespace

MarketItemFrame::MarketItemFrame(QWidget &page, Props props)
    : m_page(page)
{
    m_scroll = new QScrollArea(&page);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setVerticalScrollBarPolicy(props.scrollBar);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *outer = new QVBoxLayout(&page);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_scroll);

    auto *inner = new QWidget;
    inner->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(32, 20, 32, 40);
    column->setSpacing(24);
    m_crumb = new ItemCrumb({ .trail = std::move(props.trail), .back = std::move(props.back) });
    m_crumb->answerCancel(page);
    column->addWidget(m_crumb);
    m_headerSlot = new QVBoxLayout;
    m_headerSlot->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_headerSlot);
    auto *row = new QHBoxLayout;
    row->setSpacing(props.columnSpacing);
    m_mainSlot = new QVBoxLayout;
    m_mainSlot->addStretch(1);
    m_sideHolder = new QWidget;
    m_sideHolder->setFixedWidth(props.sideWidth);
    m_sideSlot = new QVBoxLayout(m_sideHolder);
    m_sideSlot->setContentsMargins(0, 0, 0, 0);
    m_sideSlot->addStretch(1);
    row->addLayout(m_mainSlot, 1);
    row->addWidget(m_sideHolder);
    column->addLayout(row);
    column->addStretch(1);
    // The scroll area takes ownership of `inner`, and with it of the crumb, the side holder and
    // the parts laid in later.
    m_scroll->setWidget(inner);
    // The page's bar is the kit's, not the desktop's, as on every other library page.
    KitScroll::showThrough(*m_scroll);
}

void MarketItemFrame::showTrail(const QStringList &trail)
{
    if (m_crumb->props().trail != trail)
        m_crumb->setTrail(trail);
}

void MarketItemFrame::setHeader(QWidget *made)
{
    itemFrameSwap(m_headerSlot, m_header, made);
}

void MarketItemFrame::setSide(QWidget *made)
{
    itemFrameSwap(m_sideSlot, m_side, made);
}

void MarketItemFrame::setMain(QWidget *made)
{
    itemFrameSwap(m_mainSlot, m_main, made);
}

// Fit for calling on each redraw: `removal` runs only when the question is wanted and no dialog
// stands, so an open dialog keeps its first words until a call with `asking` false.
void MarketItemFrame::drawRemoval(bool asking, const std::function<Removal()> &removal)
{
    if (asking && !m_dialog) {
        Removal asked = removal();
        const DeleteWords words = DeleteWords::asking(asked.name, asked.noun, asked.message, {}, false, asked.verb);
        auto *dialog = new KitDeleteDialog({ .words = words,
                                               .working = false,
                                               .scrim = true,
                                               .glyph = KitGlyph::trash,
                                               .cancel = std::move(asked.cancel),
                                               .confirm = std::move(asked.confirm) },
            &m_page);
        if (!asked.identifier.isEmpty())
            KitIdentity::setIdentifier(*dialog, asked.identifier);
        // No layout holds the dialog, so it takes the page's size here and again in `cover`.
        dialog->setGeometry(m_page.rect());
        dialog->show();
        dialog->raise();
        m_dialog = dialog;
    } else if (!asking && m_dialog) {
        // Deleted later, as a cancel or confirm callback that leads here is still running inside
        // the dialog. Clearing the pointer lets the next question be made at once.
        m_dialog->hide();
        m_dialog->deleteLater();
        m_dialog = nullptr;
    }
}

void MarketItemFrame::cover()
{
    if (m_dialog)
        m_dialog->setGeometry(m_page.rect());
}

} // namespace quenby
