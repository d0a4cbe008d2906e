#include "AgentdError.h"

#include "Cloud/CloudFailure.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {

AgentdError::AgentdError(QString code, std::optional<qint64> needBytes)
    : m_code(std::move(code))
    , m_needBytes(needBytes)
{ }

QString AgentdError::sentence(const QString &code)
{
    // The shared table answers every code it does not list with its general cloud sentence,
    // which would tell someone whose local service refused something to look at their
    // cloud connection. Comparing against the answer for a code nobody sends finds that case
    // without knowing what the general sentence says.
    const QString shared = CloudFailure(code, std::nullopt).sentence();
    const QString unlisted = CloudFailure(u"a_code_no_backend_will_ever_send"_s, std::nullopt).sentence();
    return shared == unlisted ? generalSentence() : shared;
}

bool AgentdError::meansOlderDaemon(QStringView code)
{
    return code == u"agentd_too_old" || code == u"unknown_request" || code == u"agentd_replaced";
}

QString AgentdError::generalSentence()
{
    return u"Larkwell’s service on this computer couldn’t do that. Try again; if it keeps happening, restart Larkwell."_s;
}

QString AgentdError::errorDescription() const
{
    return sentence(m_code);
}

QString AgentdError::description() const
{
    if (!m_needBytes)
        return u"AgentdError("_s + m_code + u')';
    return u"AgentdError("_s + m_code + u", needBytes: "_s + QString::number(*m_needBytes) + u')';
}

CloudFailure AgentdError::failure() const
{
    return CloudFailure(m_code, std::nullopt);
}

} // namespace quenby
