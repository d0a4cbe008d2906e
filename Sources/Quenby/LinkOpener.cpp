/*
 * Puts LinkPolicy in front of a UrlOpener: a URL the policy does not count as a link is answered
 * with false and never passed on.
 */
#include "LinkOpener.h"

#include "Support/LinkPolicy.h"
#include "UrlOpener.h"

namespace quenby {

LinkOpener::LinkOpener(std::shared_ptr<UrlOpener> opener)
    : m_opener(std::move(opener))
{ }

bool LinkOpener::open(const QUrl &link) const
{
    if (!m_opener || !LinkPolicy::isLink(link))
        return false;
    return m_opener->open(link);
}

const LinkOpener &LinkOpener::system()
{
    static const LinkOpener opener(UrlOpener::system());
    return opener;
}

} // namespace quenby
