#pragma once

#include "Platform/PlatformDecision.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class QAbstractButton;

namespace quenby {

// Allow, ask or deny for one kind of action, as one line of three buttons: the decision in
// force in its colour (a paler wash while it is only the platform's default), the others in
// the label colour. Clicking any of them, the one in force too, calls `choose`.
class DecisionPicker final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        PlatformDecision decision = PlatformDecision::allow;
        bool isDefault = false;
        // The tooltip while the decision is set by this profile or a parent.
        QString setHelp;
        std::function<void(PlatformDecision)> choose;
    };

    static constexpr int height = 24;
    static constexpr qreal radius = 7;

    explicit DecisionPicker(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    // The buttons in the order allow, ask, deny.
    [[nodiscard]] const QList<QAbstractButton *> &buttons() const { return m_buttons; }
    [[nodiscard]] QAbstractButton *button(PlatformDecision decision) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Props m_props;
    QList<QAbstractButton *> m_buttons;
};

} // namespace quenby
