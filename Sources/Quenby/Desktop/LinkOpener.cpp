#include "Desktop/LinkOpener.h"

#include "Support/LinkPolicy.h"
#include "Desktop/UrlOpener.h"

namespace quenby {

LinkOpener::LinkOpener(std::shared_ptr<UrlOpener> opener)
    : m_opener(std::move(opener))
{ }

bool LinkOpener::open(const QUrl &link) const
{
    if (!m_opener)
        return false;
    // A mail or file link in agent text does nothing: only web pages leave from here.
    return LinkPolicy::isWeb(link) && m_opener->open(link);
}

const LinkOpener &LinkOpener::system()
{
    static const LinkOpener opener(UrlOpener::system());
    return opener;
}

} // namespace quenby
