#include "PlanUpgrade.h"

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

} // namespace quenby::PlanUpgrade
