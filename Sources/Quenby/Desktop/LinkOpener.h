#pragma once

#include <QUrl>

#include <memory>

namespace quenby {

class UrlOpener;

// The one way a view opens a link the person clicked in agent text (and, later, in skill
// pages): web addresses are handed on, mail addresses rebuilt with only their recipients,
// subject, body and cc, anything else is dropped.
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
