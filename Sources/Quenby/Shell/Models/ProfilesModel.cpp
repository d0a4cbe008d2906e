#include "ProfilesModel.h"

#include <utility>

namespace quenby {

void ProfilesModel::setSelected(std::optional<QString> profile)
{
    if (m_selected == profile)
        return;
    m_selected = std::move(profile);
    Q_EMIT selectedChanged();
}

void ProfilesModel::setReveal(std::optional<QString> part)
{
    if (m_reveal == part)
        return;
    m_reveal = std::move(part);
    Q_EMIT revealChanged();
}

QCoro::Task<void> ProfilesModel::open(QString profile)
{
    setSelected(std::move(profile));
    co_return;
}

} // namespace quenby
