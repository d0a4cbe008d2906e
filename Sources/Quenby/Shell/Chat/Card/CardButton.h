#pragma once

#include "Shell/Chat/ConversationStyle.h"

#include <QAbstractButton>
#include <QString>

#include <functional>

namespace quenby {

// The capsule button of a board card's approval: the title in semibold on one line, ink on a
// surface capsule with a hairline, or filled in ink with the title in the background colour.
// It scales with the card's style. The whole capsule takes clicks; a click calls `action`.
class CardButton final : public QAbstractButton
{
    Q_OBJECT

public:
    struct Props
    {
        QString title;
        bool filled = false;
        ConversationStyle style;
        std::function<void()> action;
    };

    explicit CardButton(Props props, QWidget *parent = nullptr);
    ~CardButton() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    // Padding: 0.75 of the body size on each side, 0.4 above and below.
    [[nodiscard]] QMarginsF padding() const;
    [[nodiscard]] QFont titleFont() const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    [[nodiscard]] bool hitButton(const QPoint &position) const override;

private:
    Props m_props;
};

} // namespace quenby
