/*
 * Keeps one process-wide opener, replaceable through install(), that starts out refusing every
 * address. Installing null puts a refusing one back, so system() has an opener to return.
 */
#include "Desktop/UrlOpener.h"

namespace quenby {

namespace {

class RefusingUrlOpener final : public UrlOpener
{
public:
    bool open(const QUrl &) override { return false; }
};

std::shared_ptr<UrlOpener> &installedOpener()
{
    static std::shared_ptr<UrlOpener> opener = std::make_shared<RefusingUrlOpener>();
    return opener;
}

} // namespace

std::shared_ptr<UrlOpener> UrlOpener::system()
{
    return installedOpener();
}

void UrlOpener::install(std::shared_ptr<UrlOpener> opener)
{
    installedOpener() = opener ? std::move(opener) : std::make_shared<RefusingUrlOpener>();
}

} // namespace quenby
