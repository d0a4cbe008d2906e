#pragma once

#include "Shell/Chat/ConversationStyle.h"

#include <QAbstractButton>
#include <QString>

#include <functional>

namespace quenby {

// The quiet "Deny" of an approval's buttons: the word alone in the secondary colour (ink
// under the pointer), padded 6 on each side, with no capsule, so declining never looks like
// the way forward.
class ApprovalDenyButton final : public QAbstractButton
{
    Q_OBJECT

public:
    struct Props
    {
        QString title;
        ConversationStyle style;
        std::function<void()> action;
    };

    static constexpr qreal sidePadding = 6;

    explicit ApprovalDenyButton(Props props, QWidget *parent = nullptr);
    ~ApprovalDenyButton() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);
    [[nodiscard]] QFont titleFont() const;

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
