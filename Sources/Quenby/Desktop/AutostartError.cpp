/*
 * Turns the kind of a failed autostart change into a stable code and a sentence for the person.
 */
#include "Desktop/AutostartError.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {

AutostartError::AutostartError(Kind kind, QString detail)
    : m_kind(kind)
    , m_detail(std::move(detail))
{ }

QString AutostartError::code() const
{
    return m_kind == Kind::entryNotOurs ? u"autostart_entry_not_ours"_s : u"autostart_failed"_s;
}

QString AutostartError::userText() const
{
    const QString sentence = m_kind == Kind::entryNotOurs
        ? u"Startup Applications already has a Larkwell entry that Larkwell didn’t make, so Larkwell left it as it is."_s
        : u"Larkwell couldn’t change its entry in Startup Applications."_s;
    // The system's message goes on its own line; an empty detail leaves no trailing newline.
    return m_detail.isEmpty() ? sentence : sentence + u'\n' + m_detail;
}

} // namespace quenby
