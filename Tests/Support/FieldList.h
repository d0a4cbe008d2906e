#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace quenby::test {

// One text field of every record, in the records' order: `fieldList(devices,
// &PlatformDevice::id)`. The sample tests compare lists of ids and names this way, so a
// failure prints both lists instead of a count or the first difference alone.
template<typename Records, typename Field> [[nodiscard]] QStringList fieldList(const Records &records, Field field)
{
    QStringList texts;
    for (const auto &record : records)
        texts.append(QString(std::invoke(field, record)));
    return texts;
}

} // namespace quenby::test
