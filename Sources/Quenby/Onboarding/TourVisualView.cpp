#include "Onboarding/TourVisualView.h"

#include "Onboarding/TourSidebarPreview.h"

#include <QVBoxLayout>

namespace quenby {

TourVisualView::TourVisualView(Props props, QWidget *parent)
    : QWidget(parent)
    , m_preview(new TourSidebarPreview({}, this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_preview);
    setProps(std::move(props));
}

void TourVisualView::setProps(Props props)
{
    m_props = std::move(props);
    m_preview->setProps({ .highlight = m_props.visual.highlight() });
    // Showing a view without a parent would make it a window of its own.
    if (m_props.visual.isNone())
        hide();
    else if (parentWidget() != nullptr)
        show();
}

TourSidebarPreview *TourVisualView::preview() const
{
    return m_props.visual.isNone() ? nullptr : m_preview;
}

} // namespace quenby
