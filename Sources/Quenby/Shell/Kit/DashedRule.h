#pragma once

#include <QWidget>

namespace quenby {

// A divider: one pixel high across the available width, or one pixel wide down the
// available height, dashed in the rule colour. It takes no focus and no clicks, and
// assistive technology passes over it.
class DashedRule final : public QWidget
{
    Q_OBJECT

public:
    explicit DashedRule(bool vertical = false, QWidget *parent = nullptr);

    [[nodiscard]] bool vertical() const { return m_vertical; }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_vertical;
};

} // namespace quenby
