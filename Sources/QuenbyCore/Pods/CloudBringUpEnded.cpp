/*
 * Gives the two endings of a wait that are not failures a code and a sentence for the person, both
 * chosen by the stored kind, with the project's name opening the sentence.
 */
#include "CloudBringUpEnded.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {

CloudBringUpEnded::CloudBringUpEnded(Kind kind, QString project)
    : m_kind(kind)
    , m_project(std::move(project))
{ }

QString CloudBringUpEnded::code() const
{
    return m_kind == Kind::stopped ? u"pod_stopped"_s : u"pod_still_starting"_s;
}

QString CloudBringUpEnded::userText() const
{
    if (m_kind == Kind::stopped)
        return m_project + u" was stopped before it finished starting."_s;
    return m_project + u" is still starting. It keeps going without this wait; `larkwell ls` shows where it is."_s;
}

} // namespace quenby
