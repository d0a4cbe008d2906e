#include "ConnectKeyOption.h"

#include <QHashFunctions>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// An address as it reads back from its own absolute text; one that does not read back stays
// as it was.
QUrl reparsedLink(const QUrl &link)
{
    const QUrl again(link.toString(QUrl::FullyEncoded), QUrl::StrictMode);
    return again.isValid() ? again : link;
}

} // namespace

ConnectKeyOption::ConnectKeyOption(QString provider, QString title, QUrl link, QString credentialName, QString keyName)
    : m_provider(std::move(provider))
    , m_title(std::move(title))
    , m_link(std::move(link))
    , m_credentialName(std::move(credentialName))
    , m_keyName(std::move(keyName))
{ }

ConnectKeyOption ConnectKeyOption::provider(
    const QString &provider, const QString &title, const std::optional<QUrl> &link, const QString &key)
{
    return ConnectKeyOption(provider, title, reparsedLink(link.value_or(catalogueHome())), title + u" API key"_s, key);
}

QUrl ConnectKeyOption::catalogueHome()
{
    return QUrl(u"https://models.dev/"_s);
}

size_t qHash(const ConnectKeyOption &option, size_t seed)
{
    return qHashMulti(
        seed, option.provider(), option.title(), option.link(), option.credentialName(), option.keyName());
}

} // namespace quenby
