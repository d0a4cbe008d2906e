#pragma once

#include "Platform/CreditsMeter.h"

#include <QDateTime>
#include <QPointer>
#include <QTimeZone>
#include <QWidget>

#include <optional>

namespace quenby {

class KitBanner;
class LarkwellAccount;

// The strip a page shows while the account's cloud credits run low: the credits meter's
// banner words in a warning banner ("credits-banner") whose button opens the meter's billing
// page through the account. It follows the account's plan as it changes, and hides itself
// (taking no room in its page's layout) while the meter has no banner sentence (plenty of
// credits, used up, no plan): its page adds it and never shows or hides it by hand.
class CreditsBanner final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        // Null counts as no plan: nothing shows.
        LarkwellAccount *account = nullptr;
        // Absent: the current time at each redraw. The words depend only on the plan and the
        // zone, so the time changes nothing that shows.
        std::optional<QDateTime> now;
        // Absent: the system's time zone, in which the renewal and end days are written.
        std::optional<QTimeZone> zone;
    };

    explicit CreditsBanner(
        LarkwellAccount *account, std::optional<QDateTime> now = std::nullopt, QWidget *parent = nullptr);
    explicit CreditsBanner(Props props, QWidget *parent = nullptr);
    ~CreditsBanner() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    // The meter of the account's plan as the banner reads it now.
    [[nodiscard]] CreditsMeter meter() const;
    // Whether the banner shows (the meter has a banner sentence).
    [[nodiscard]] bool shown() const;
    // The banner while it shows; null otherwise.
    [[nodiscard]] KitBanner *banner() const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;
    [[nodiscard]] bool hasHeightForWidth() const override;
    [[nodiscard]] int heightForWidth(int width) const override;

protected:
    bool event(QEvent *event) override;

private:
    void refresh();
    void showAsTheMeterSays(bool wanted);
    void pressButton();

    Props m_props;
    QPointer<LarkwellAccount> m_watched;
    QMetaObject::Connection m_planWatch;
    KitBanner *m_banner = nullptr;
};

} // namespace quenby
