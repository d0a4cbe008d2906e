/*
 * Forwards an engine page's questions and events to the hooks of one stored Delegate, which
 * setDelegate() replaces as a whole.
 */
#include "Shell/AgentWeb/PreviewPage.h"

namespace quenby {

PreviewPage::~PreviewPage() = default;

void PreviewPage::setDelegate(Delegate delegate)
{
    m_delegate = std::move(delegate);
}

PreviewPage::Policy PreviewPage::decide(const QUrl &url, bool isMainFrame) const
{
    if (!m_delegate.decide)
        return Policy::cancel;
    return m_delegate.decide(url, isMainFrame);
}

void PreviewPage::requestWindow(const QUrl &url) const
{
    if (m_delegate.open)
        m_delegate.open(url);
}

void PreviewPage::commit() const
{
    if (m_delegate.committed)
        m_delegate.committed();
}

void PreviewPage::fail(const LoadError &error) const
{
    if (m_delegate.failed)
        m_delegate.failed(error);
}

bool PreviewPage::mayFetch(const QUrl &url, const QUrl &page) const
{
    // Without a fetch hook the answer is false, so requests are refused by default, just as
    // decide() cancels navigations.
    return m_delegate.fetch && m_delegate.fetch(url, page);
}

} // namespace quenby
