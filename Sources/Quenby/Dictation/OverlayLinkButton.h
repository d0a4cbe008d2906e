#pragma once

#include "Design/Appearance.h"

#include <QAbstractButton>

#include <functional>

namespace quenby {

// A link-style text button of the overlay cards: its title in the overlay's tint, no chrome,
// the title's own box as its hit area.
class OverlayLinkButton final : public QAbstractButton
{
    Q_OBJECT

public:
    struct Props
    {
        QString identifier;
        QString title;
        qreal fontSize = 10;
        Appearance appearance = Appearance::light;
        std::function<void()> press;
    };

    explicit OverlayLinkButton(Props props, QWidget *parent = nullptr);

    void setProps(Props props);
    [[nodiscard]] const Props &props() const { return m_props; }
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Props m_props;
};

} // namespace quenby
