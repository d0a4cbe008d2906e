#include "ProfileSummary.h"

#include "Platform/CreditsMeter.h"
#include "Support/TextRules.h"

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby::ProfileSummary {

QString initial(const std::optional<QString> &name, const std::optional<QString> &email)
{
    for (const std::optional<QString> &candidate : { name, email }) {
        if (!candidate)
            continue;
        const QString trimmed = candidate->trimmed();
        if (!trimmed.isEmpty())
            return TextRules::firstCharacters(trimmed, 1).toUpper();
    }
    return u"?"_s;
}

std::optional<QString> planLabel(const std::optional<QString> &plan)
{
    if (!plan || plan->isEmpty())
        return std::nullopt;
    const QString first = TextRules::firstCharacters(*plan, 1);
    return first.toUpper() + plan->mid(first.size()) + u" plan"_s;
}

double creditsLeftFraction(const AccountPlan &plan)
{
    if (!plan.credits || !std::isfinite(plan.credits->left))
        return 0;
    return std::clamp(plan.credits->left, 0.0, 1.0);
}

std::optional<QString> creditsLeft(const AccountPlan &plan)
{
    if (!plan.credits)
        return std::nullopt;
    return CreditsMeter::percent(creditsLeftFraction(plan));
}

} // namespace quenby::ProfileSummary
