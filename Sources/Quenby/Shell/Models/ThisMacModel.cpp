#include "ThisMacModel.h"

#include <QCoreApplication>

#include <utility>

namespace quenby {

ThisMacModel::ThisMacModel(ThisMacStatus status, QObject *parent)
    : QObject(parent)
    , m_status(std::move(status))
{ }

ThisMacModel &ThisMacModel::shared()
{
    // Parented to the application so it goes with it, never after it.
    static ThisMacModel *const model = new ThisMacModel({}, QCoreApplication::instance());
    return *model;
}

void ThisMacModel::setStatus(ThisMacStatus status)
{
    if (m_status == status)
        return;
    m_status = std::move(status);
    Q_EMIT statusChanged();
}

} // namespace quenby
