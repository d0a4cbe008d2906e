#pragma once

#include <QColor>
#include <QWidget>

#include <optional>

namespace quenby {

// The small tag that marks a team's lead: the crown and the word "Lead", 4 points apart,
// padded 7 either side, on the colour given (the outline colour when none). Decoration for
// assistive technology: the row or card it stands on says who leads.
class LeadTab final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        std::optional<QColor> color;
        // Corner radius of the tag's clip.
        qreal radius = 7;
    };

    static constexpr qreal glyphSize = 10;
    static constexpr qreal fontSize = 10.5;
    static constexpr int padding = 7;
    static constexpr int spacing = 4;
    static constexpr int height = 20;

    explicit LeadTab(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Props m_props;
};

} // namespace quenby
