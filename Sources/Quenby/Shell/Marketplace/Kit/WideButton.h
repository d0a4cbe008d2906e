#pragma once

#include <QAbstractButton>

#include <functional>

namespace quenby {

// An item page's main action: its title centred on a 40-point rounded box as wide as offered,
// in inverse text on the outline colour, darker while the pointer is over it. Disabled, it
// keeps the quiet disabled fill and strong hairline whatever the pointer does and ignores
// clicks. The hover flag can be forced for renders.
class WideButton final : public QAbstractButton
{
    Q_OBJECT

public:
    struct Props
    {
        QString title;
        bool enabled = true;
        std::function<void()> action;
    };

    static constexpr int buttonHeight = 40;
    static constexpr qreal radius = 12;
    // The least room kept beside the title when the button is narrow.
    static constexpr int textInset = 12;

    explicit WideButton(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    [[nodiscard]] bool hovering() const { return m_hovering; }
    void setHovering(bool hovering);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    Props m_props;
    bool m_hovering = false;
};

} // namespace quenby
