#pragma once

#include <QWidget>

#include <memory>

namespace quenby {

class BlurredShadow;

// The fixed-width side column of a page (the agent page's inspector): the content at the
// top of a rounded surface as tall as it is offered, with margins of 4 points before it, 12
// after and 12 below, in which its card shadow falls. None above.
class SidePanelCard final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int leadingMargin = 4;
    static constexpr int trailingMargin = 12;
    static constexpr int bottomMargin = 12;

    struct Props
    {
        qreal width = 280;
    };

    SidePanelCard(Props props, QWidget *content, QWidget *parent = nullptr);
    ~SidePanelCard() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);
    [[nodiscard]] QWidget *content() const { return m_content; }
    // The surface, in the widget's coordinates.
    [[nodiscard]] QRect surface() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Props m_props;
    QWidget *m_content = nullptr;
    std::unique_ptr<BlurredShadow> m_shadow;
};

} // namespace quenby
