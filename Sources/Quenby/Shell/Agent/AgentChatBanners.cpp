/*
 * Turns the chat view's banner inputs into props and hands them to the banners already there or to
 * new ones.
 */
#include "Shell/Agent/AgentChatBanners.h"

#include "Shell/Agent/AgentBanners.h"

namespace quenby::AgentChatBanners {

QWidget *make(const AgentChatView::BannerInputs &inputs, QWidget *reuse, QWidget *parent)
{
    AgentBanners::Props props { .agent = inputs.agent,
        .devices = inputs.devices,
        .thisDevice = inputs.thisDevice,
        .grants = inputs.grants,
        .dismissed = inputs.dismissed,
        .dismiss = inputs.dismiss,
        .confirm = inputs.confirm,
        .home = {} };
    // A null or different widget fails the cast and gets new banners; the old widget is not
    // deleted here.
    if (auto *banners = qobject_cast<AgentBanners *>(reuse)) {
        banners->setProps(std::move(props));
        return banners;
    }
    return new AgentBanners(std::move(props), parent);
}

} // namespace quenby::AgentChatBanners
