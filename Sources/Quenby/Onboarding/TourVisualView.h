#pragma once

#include "Onboarding/TourVisual.h"

#include <QWidget>

namespace quenby {

class TourSidebarPreview;

// The picture a tour card carries: the sidebar preview for a sidebar visual, and for `none`
// nothing at all (the view hides itself, so a stack gives it neither room nor spacing).
class TourVisualView final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        TourVisual visual = TourVisual::none();
    };

    explicit TourVisualView(Props props, QWidget *parent = nullptr);

    void setProps(Props props);
    [[nodiscard]] const Props &props() const { return m_props; }
    // The preview on show; null for `none`.
    [[nodiscard]] TourSidebarPreview *preview() const;

private:
    Props m_props;
    TourSidebarPreview *m_preview = nullptr;
};

} // namespace quenby
