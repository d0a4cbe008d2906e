#pragma once

#include "Account/AccountPlan.h"
#include "Platform/CreditsMeter.h"

#include <QString>
#include <QStringView>

#include <optional>

class QDateTime;
class QTimeZone;

namespace quenby {

// What the account footer at the foot of the sidebar shows: who is signed in (the picture's
// letter and a title), the line under it with the plan and the credits left, whether the
// small upgrade flag shows, and whether the credits meter is drawn below. The credits appear
// either in that line or as the meter, never both. Worked out afresh on every change.
struct ProfileFooterForm
{
    // The signed-in person as the footer needs them.
    struct Person
    {
        std::optional<QString> name;
        std::optional<QString> email;
    };

    // Where the upgrade flag goes.
    enum class Flag { none, beside, overCorner };

    static constexpr QStringView signedOutTitle = u"Not signed in";
    static constexpr QStringView signedOutSubline = u"Sign in · Settings";
    static constexpr QStringView untitled = u"Your account";
    static constexpr QStringView help = u"Your account, plan and usage";
    static constexpr QStringView separator = u" · ";
    static constexpr QStringView left = u" left";
    // Between the profile and the flag beside it.
    static constexpr qreal flagGap = 6;
    // With the flag over the corner, the room the line under the name leaves it, and that
    // line's height.
    static constexpr qreal flagRoom = 76;
    static constexpr qreal flagLineHeight = 22;

    bool signedIn = false;
    QString letter;
    QString title;
    // Not drawn when absent.
    std::optional<QString> subline;
    bool flagged = false;
    bool meterShown = false;
    // The credits left as the line under the name shows them ("80% left").
    std::optional<QString> credits;
    CreditsMeter meter;

    // The footer for `person` (none: signed out). The title is the name unless it is blank,
    // else the e-mail address unless it is empty, else "Your account". `showsCredits` false keeps the credits out
    // of the line and the meter away, whatever the plan says.
    [[nodiscard]] static ProfileFooterForm of(const std::optional<Person> &person,
        const std::optional<AccountPlan> &plan, bool billing, bool showsCredits, const QDateTime &now,
        const QTimeZone &timeZone);

    // The meter's states that ask for the person's attention.
    [[nodiscard]] static bool attention(CreditsMeter::State state);

    // Where the flag goes: beside the profile when the profile at its natural width, the gap
    // and the flag fit in `offered`, else over the profile's bottom trailing corner; none
    // when the footer is not flagged.
    [[nodiscard]] Flag flag(qreal offered, qreal profileWidth, qreal flagWidth) const;

    friend bool operator==(const ProfileFooterForm &, const ProfileFooterForm &) = default;
};

} // namespace quenby
