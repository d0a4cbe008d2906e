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
    const std::optional<QUrl> address = LinkPolicy::openable(link);
    return address && m_opener->open(*address);
}

const LinkOpener &LinkOpener::system()
{
    static const LinkOpener opener(UrlOpener::system());
    return opener;
}

} // namespace quenby
