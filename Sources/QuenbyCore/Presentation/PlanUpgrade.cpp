/*
 * Decides from the account's plan and the billing switch whether an upgrade is offered; the
 * footer's flag starts from that answer and gives way to a meter button with the same link.
 */
#include "PlanUpgrade.h"

#include "Platform/CreditsMeter.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby::PlanUpgrade {

const QStringList &upgradable()
{
    static const QStringList plans { u"starter"_s, u"pro"_s };
    return plans;
}

bool offered(const std::optional<AccountPlan> &plan, bool billing)
{
    return billing && plan && plan->plan == u"free"_s;
}

bool flagged(const std::optional<AccountPlan> &plan, bool billing, const CreditsMeter &meter)
{
    if (!offered(plan, billing))
        return false;
    return !(meter.button && meter.button->link == link);
}

} // namespace quenby::PlanUpgrade
