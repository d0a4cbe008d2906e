#pragma once

#include "Account/AccountPlan.h"
#include "Platform/BillingLink.h"

#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <optional>

namespace quenby {

// Everything the places that show the account's cloud credits show: the meter (share left,
// a note and a button), the warning banner, the line in the account sheet and the strip on
// agent cards while cloud agents sleep. Cloud agents spend the credits; when they run out,
// cloud agents sleep and local ones keep running.
struct CreditsMeter
{
    enum class State { plenty, low, out, trial, trialOut, outNeedsPlan, outUpgrade, unknown };
    enum class Tone { glow, warn, bad };

    // A button and the billing target it opens.
    struct Button
    {
        QString title;
        BillingLink link = BillingLink::plans;

        friend bool operator==(const Button &, const Button &) = default;
    };

    // The strip that stands in for an agent card's message box while cloud agents sleep.
    struct CardStrip
    {
        QString text;
        QString button;
        // What the message box says meanwhile.
        QString composer;

        friend bool operator==(const CardStrip &, const CardStrip &) = default;
    };

    // Below this share left the credits count as low.
    static constexpr double lowBelow = 0.2;
    static constexpr QStringView composerWithoutCredits = u"Messages wait until there are credits";

    State state = State::unknown;
    // The plan's name for people.
    std::optional<QString> planLabel;
    // The share left as a percentage.
    std::optional<QString> value;
    // The share left from 0 to 1, for the meter's bar.
    double fraction = 0;
    std::optional<QString> note;
    // Shown before the note.
    std::optional<QString> noteLead;
    std::optional<Button> button;
    std::optional<QString> banner;
    std::optional<QString> bannerLead;
    std::optional<Button> bannerButton;
    std::optional<QString> sheetLine;
    std::optional<CardStrip> cardStrip;
    // When monthly credits renew.
    std::optional<QDateTime> renews;

    // The meter for the account's plan; dates are written in `timeZone`. The result depends
    // only on the plan and the zone: `now` does not change it.
    [[nodiscard]] static CreditsMeter of(
        const std::optional<AccountPlan> &plan, const QDateTime &now, const QTimeZone &timeZone);

    // The share of credits left as a whole percentage: negative and not-a-number count as 0,
    // above 1 as 1, halves round away from zero, and "<1%" when a share above 0 would show
    // as "0%".
    [[nodiscard]] static QString percent(double share);

    [[nodiscard]] Tone tone() const;

    friend bool operator==(const CreditsMeter &, const CreditsMeter &) = default;
};

} // namespace quenby
