#pragma once

#include <QUrl>

#include <memory>

namespace quenby {

class UrlOpener;

// The one way a view opens a link the person clicked in agent text or a skill page: an http or
// https address (its scheme in any case) is handed on; a mail, file or any other address, or one
// without a scheme, is dropped.
class LinkOpener
{
public:
    explicit LinkOpener(std::shared_ptr<UrlOpener> opener);

    // true when the link was handed on.
    bool open(const QUrl &link) const;

    // The desktop's opener behind the link check.
    [[nodiscard]] static const LinkOpener &system();

private:
    std::shared_ptr<UrlOpener> m_opener;
};

} // namespace quenby
