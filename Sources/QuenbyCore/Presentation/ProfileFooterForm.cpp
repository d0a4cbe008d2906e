/*
 * Builds the account footer in one pass. Signed out, it stops at fixed texts; signed in, it works
 * out the credits meter before the flag, the credits and the plan label, because all three are
 * read from it. flag() then turns the finished form and the measured widths into a place for the
 * flag.
 */
#include "Presentation/ProfileFooterForm.h"

#include "Account/ProfileSummary.h"
#include "Presentation/PlanUpgrade.h"

#include <QDateTime>
#include <QStringList>
#include <QTimeZone>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

ProfileFooterForm ProfileFooterForm::of(const std::optional<Person> &person, const std::optional<AccountPlan> &plan,
    bool billing, bool showsCredits, const QDateTime &now, const QTimeZone &timeZone)
{
    ProfileFooterForm form;
    // Returning here leaves signedIn and flagged false, so flag() answers none.
    if (!person) {
        form.letter = u"?"_s;
        form.title = signedOutTitle.toString();
        form.subline = signedOutSubline.toString();
        return form;
    }

    form.signedIn = true;
    form.letter = ProfileSummary::initial(person->name, person->email);
    // The name as the account gives it, spaces and all; only the letter is trimmed. A blank
    // name or an empty address names nobody, as in the account panel.
    if (person->name && !person->name->trimmed().isEmpty())
        form.title = *person->name;
    else if (person->email && !person->email->isEmpty())
        form.title = *person->email;
    else
        form.title = untitled.toString();

    form.meter = CreditsMeter::of(plan, now, timeZone);
    form.flagged = PlanUpgrade::flagged(plan, billing, form.meter);
    // This one value sends the credits either to the meter or to the line, so they cannot show
    // twice. A meter value of "80%" in the plenty state, without note or button, becomes "80%
    // left" in the line.
    const bool calls = attention(form.meter.state) || form.meter.note || form.meter.button;
    form.meterShown = showsCredits && form.meter.value && calls;
    if (showsCredits && !calls && form.meter.value)
        form.credits = *form.meter.value + left;

    QStringList parts;
    if (form.meter.planLabel)
        parts.append(*form.meter.planLabel);
    if (form.credits)
        parts.append(*form.credits);
    const QString line = parts.join(separator);
    if (!line.isEmpty())
        form.subline = line;
    return form;
}

bool ProfileFooterForm::attention(CreditsMeter::State state)
{
    using State = CreditsMeter::State;
    switch (state) {
    case State::low:
    case State::out:
    case State::trialOut:
    case State::outNeedsPlan:
    case State::outUpgrade:
        return true;
    case State::plenty:
    case State::trial:
    case State::unknown:
        return false;
    }
    return false;
}

ProfileFooterForm::Flag ProfileFooterForm::flag(qreal offered, qreal profileWidth, qreal flagWidth) const
{
    if (!signedIn || !flagged)
        return Flag::none;
    // An exact fit still counts as beside: widths 120 and 60 with the gap of 6 need 186, so 185
    // offered puts the flag over the corner.
    return profileWidth + flagGap + flagWidth <= offered ? Flag::beside : Flag::overCorner;
}

} // namespace quenby
