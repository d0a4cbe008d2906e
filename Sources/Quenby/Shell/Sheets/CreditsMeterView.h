#pragma once

#include "Platform/BillingLink.h"
#include "Platform/CreditsMeter.h"

#include <QWidget>

#include <functional>

class QLabel;

namespace quenby {

class KitButton;
class KitMeter;

// The account's cloud credits when they need a look: the line "Cloud credits left" with the
// share left, the bar, the meter's note and its button ("shell-credits-button"), which runs
// `open` with the meter's billing link.
class CreditsMeterView final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        CreditsMeter meter;
        std::function<void(BillingLink)> open;
    };

    static constexpr QStringView heading = u"Cloud credits left";

    explicit CreditsMeterView(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    // The button, while the meter has one.
    [[nodiscard]] KitButton *button() const;

private:
    Props m_props;
    QLabel *m_value = nullptr;
    KitMeter *m_bar = nullptr;
    QLabel *m_note = nullptr;
    KitButton *m_button = nullptr;
};

} // namespace quenby
