#include "Shell/Sheets/UpgradeFlag.h"

#include "Presentation/PlanUpgrade.h"
#include "Shell/Kit/KitIdentity.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {

UpgradeFlag::UpgradeFlag(Props props, QWidget *parent)
    : KitButton(kitProps(props), parent)
{
    KitIdentity::set(*this, u"shell-upgrade"_s, PlanUpgrade::title.toString());
    setToolTip(PlanUpgrade::help.toString());
}

void UpgradeFlag::setProps(Props props)
{
    KitButton::setProps(kitProps(props));
}

KitButton::Props UpgradeFlag::kitProps(const Props &props)
{
    return { .title = PlanUpgrade::title.toString(),
        .style = KitButton::Style::glow,
        .size = KitButton::Size::sm,
        .action = props.open };
}

} // namespace quenby
