#include "UrlOpener.h"

#include <QDesktopServices>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

class DesktopUrlOpener final : public UrlOpener
{
public:
    bool open(const QUrl &address) override
    {
        // Addresses can come from the platform; any other scheme could start a local handler.
        const QString scheme = address.scheme();
        if (!address.isValid() || address.host().isEmpty() || (scheme != u"http"_s && scheme != u"https"_s))
            return false;
        return QDesktopServices::openUrl(address);
    }
};

} // namespace

std::shared_ptr<UrlOpener> UrlOpener::system()
{
    static const std::shared_ptr<UrlOpener> opener = std::make_shared<DesktopUrlOpener>();
    return opener;
}

} // namespace quenby
