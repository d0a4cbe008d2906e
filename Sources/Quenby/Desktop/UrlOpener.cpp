#include "Desktop/UrlOpener.h"

#include "Support/LinkPolicy.h"

#include <QDesktopServices>

namespace quenby {

namespace {

class DesktopUrlOpener final : public UrlOpener
{
public:
    bool open(const QUrl &address) override
    {
        // The last guard before the desktop: any other scheme could start a local handler.
        const std::optional<QUrl> safe = LinkPolicy::openable(address);
        return safe && QDesktopServices::openUrl(*safe);
    }
};

} // namespace

std::shared_ptr<UrlOpener> UrlOpener::system()
{
    static const std::shared_ptr<UrlOpener> opener = std::make_shared<DesktopUrlOpener>();
    return opener;
}

} // namespace quenby
