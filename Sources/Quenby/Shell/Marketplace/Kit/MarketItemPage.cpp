/*
 * Ties an item page to its frame and its first reading. A derived page calls `makeFrame` in its
 * constructor, the first show event starts `load`, and each resize lays the removal question over
 * the page again. The frame must exist before a resize event or a column accessor, as both use it
 * unchecked.
 */
#include "Shell/Marketplace/Kit/MarketItemPage.h"

#include "Shell/Kit/KitIdentity.h"
#include "Shell/Marketplace/Kit/MarketItemFrame.h"

namespace quenby {

MarketItemPage::MarketItemPage(const QString &identifier, QWidget *parent)
    : QWidget(parent)
{
    KitIdentity::setIdentifier(*this, identifier);
}

MarketItemPage::~MarketItemPage() = default;

void MarketItemPage::makeFrame(QStringList trail, std::function<void()> back, Qt::ScrollBarPolicy scrollBar)
{
    m_frame = std::make_unique<MarketItemFrame>(*this,
        MarketItemFrame::Props { .trail = std::move(trail),
            .back = std::move(back),
            .sideWidth = sideWidth,
            .columnSpacing = columnSpacing,
            .scrollBar = scrollBar });
}

void MarketItemPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_loaded)
        return;
    // Set before the call, so a show event arriving during `load` does not start a second reading.
    m_loaded = true;
    load();
}

void MarketItemPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The remove question covers the whole page, whatever its size.
    m_frame->cover();
}

QWidget *MarketItemPage::sideColumn() const
{
    return m_frame->sideColumn();
}

QWidget *MarketItemPage::mainColumn() const
{
    return m_frame->mainColumn();
}

} // namespace quenby
