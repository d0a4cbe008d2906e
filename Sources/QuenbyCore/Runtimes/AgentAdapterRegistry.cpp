#include "AgentAdapterRegistry.h"

#include "Cloud/CloudFailure.h"
#include "Support/JsonRead.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {

AgentAdapterRegistry AgentAdapterRegistry::load(const QByteArray &data)
{
    // The whole document is decoded before any check, so a malformed entry is reported as
    // such even in a document that a check would refuse.
    const QJsonObject document = JsonRead::object(data);
    AgentAdapterRegistry registry;
    registry.m_version = JsonRead::requiredInteger(document, u"version"_s);
    registry.m_all = JsonRead::list(JsonRead::requiredArray(document, u"adapters"_s), u"adapters"_s,
        [](const QJsonValue &value) { return AgentAdapter::decode(JsonRead::object(value, QString())); });
    registry.m_sharedNever = JsonRead::requiredStringList(document, u"sharedNever"_s);

    if (registry.m_version != 1)
        throw CloudFailure(u"adapters_unsupported_version"_s, std::nullopt);
    if (registry.m_all.isEmpty())
        throw CloudFailure(u"adapters_empty"_s, std::nullopt);
    for (qsizetype i = 0; i < registry.m_all.size(); ++i) {
        const QString &id = registry.m_all.at(i).id;
        if (!isValidID(id))
            throw CloudFailure(u"adapter_id_invalid"_s, std::nullopt);
        if (registry.m_index.contains(id))
            throw CloudFailure(u"adapter_id_duplicated"_s, std::nullopt);
        registry.m_index.insert(id, i);
    }
    return registry;
}

bool AgentAdapterRegistry::isValidID(const QString &id)
{
    // Checked by hand: a regular expression's "$" would also accept a trailing newline, and
    // the id names a folder on disk.
    if (id.isEmpty() || !(id.front() >= u'a' && id.front() <= u'z'))
        return false;
    for (const QChar c : id) {
        const bool allowed = (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'-';
        if (!allowed)
            return false;
    }
    return true;
}

QStringList AgentAdapterRegistry::ids() const
{
    QStringList result;
    result.reserve(m_all.size());
    for (const AgentAdapter &adapter : m_all)
        result.append(adapter.id);
    return result;
}

QMap<QString, AgentAdapter> AgentAdapterRegistry::byID() const
{
    QMap<QString, AgentAdapter> result;
    for (const AgentAdapter &adapter : m_all)
        result.insert(adapter.id, adapter);
    return result;
}

const AgentAdapter *AgentAdapterRegistry::by(const QString &id) const
{
    const auto it = m_index.constFind(id);
    return it == m_index.constEnd() ? nullptr : &m_all.at(*it);
}

const AgentAdapter *AgentAdapterRegistry::byCommand(const QString &command) const
{
    for (const AgentAdapter &adapter : m_all) {
        if (adapter.command == command)
            return &adapter;
    }
    return nullptr;
}

} // namespace quenby
