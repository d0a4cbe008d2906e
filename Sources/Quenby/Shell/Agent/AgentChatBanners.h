#pragma once

#include "Shell/Chat/AgentChatView.h"

class QWidget;

namespace quenby {

// The agent chat view's banner factory (its `Services::banners`): the agent banners drawn
// from what the view hands in. The banners handed back are updated in place, so their
// question, failure and running confirmation live as long as the view keeps showing them.
namespace AgentChatBanners {

[[nodiscard]] QWidget *make(const AgentChatView::BannerInputs &inputs, QWidget *reuse, QWidget *parent);

} // namespace AgentChatBanners
} // namespace quenby
