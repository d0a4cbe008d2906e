#include "CredentialsPageModel.h"

#include <QCoreApplication>

#include <utility>

namespace quenby {

CredentialsPageModel &CredentialsPageModel::shared()
{
    static CredentialsPageModel *const model = new CredentialsPageModel(QCoreApplication::instance());
    return *model;
}

void CredentialsPageModel::setOpened(std::optional<QString> credential)
{
    if (m_opened == credential)
        return;
    m_opened = std::move(credential);
    Q_EMIT openedChanged();
}

void CredentialsPageModel::setCreating(bool creating)
{
    if (m_creating == creating)
        return;
    m_creating = creating;
    Q_EMIT creatingChanged();
}

} // namespace quenby
