/*
 * Wraps one preview body and passes its model's address changes on to the remember callback.
 * setProps stores the props, hands them to the body, then lets follow move the single address
 * connection to the new model.
 */
#include "Shell/AgentWeb/AgentWebPreview.h"

#include "Shell/AgentWeb/AgentWeb.h"
#include "Shell/AgentWeb/AgentWebBody.h"
#include "Shell/Kit/KitLayout.h"

namespace quenby {

AgentWebPreview::AgentWebPreview(Props props, QWidget *parent)
    : QWidget(parent)
    , m_body(new AgentWebBody({}))
{
    using namespace KitLayout;
    Column({ Aligned { m_body, {}, 1 } }).attachTo(this);
    setProps(std::move(props));
}

AgentWebPreview::~AgentWebPreview()
{
    // Cut here because the base destructors run after m_props is gone, and a late addressChanged
    // would read it.
    disconnect(m_watch);
}

void AgentWebPreview::setProps(Props props)
{
    m_props = std::move(props);
    m_body->setProps({ .model = m_props.model,
        .live = m_props.live,
        .zoom = 1.0,
        .sample = m_props.sample,
        .opener = m_props.opener });
    follow();
}

void AgentWebPreview::follow()
{
    // addressMoved reads m_props on each signal, so new props with the same model need no new
    // connection.
    if (m_followed == m_props.model)
        return;
    disconnect(m_watch);
    m_followed = m_props.model;
    if (m_followed)
        m_watch = connect(m_followed, &AgentWeb::addressChanged, this, [this] { addressMoved(); });
}

void AgentWebPreview::addressMoved()
{
    // An address that went empty leaves the kept one as it was.
    if (!m_props.live || !m_followed || !m_props.remember)
        return;
    const QString address = m_followed->address();
    if (!address.isEmpty())
        m_props.remember(address);
}

} // namespace quenby
