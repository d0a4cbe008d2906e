/*
 * Explains why a program was not registered to start at login, for the person and for the log.
 * userText() looks the refusal's reason up in a table of sentences and fills in the program and
 * path; logLine() skips the table and writes the raw reason.
 */
#include "UnsafeExecutableError.h"

#include <array>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

// `reason` is compared exactly with the refusal's; one that matches no row isn't an error but gets
// unsafeOtherSentence.
struct UnsafeSentenceRow
{
    QStringView reason;
    QStringView sentence;
};

// %1 is the program, %2 the path the reason is about.
constexpr std::array<UnsafeSentenceRow, 7> unsafeSentences { {
    { u"folder_owned_by_another_user",
        u"Larkwell won’t start %1 at login, because another user could replace it through %2." },
    { u"folder_writable_by_group_or_others", u"Larkwell won’t start %1 at login, because other users can change %2." },
    { u"link_owned_by_another_user", u"Larkwell won’t start %1 at login, because another user owns the link %2." },
    { u"program_owned_by_another_user", u"Larkwell won’t start %1 at login, because another user owns it." },
    { u"program_writable_by_group_or_others", u"Larkwell won’t start %1 at login, because other users can change it." },
    { u"program_missing", u"Larkwell can’t start %1 at login, because %2 isn’t there." },
    { u"program_not_a_file", u"Larkwell can’t start %1 at login, because %2 isn’t a program." },
} };

constexpr QStringView unsafeOtherSentence = u"Larkwell can’t start %1 at login from where it is.";

} // namespace

UnsafeExecutableError::UnsafeExecutableError(QString executable, ExecutableTrust::Refusal refusal)
    : m_executable(std::move(executable))
    , m_refusal(std::move(refusal))
{ }

QString UnsafeExecutableError::code() const
{
    return u"unsafe_executable"_s;
}

QString UnsafeExecutableError::userText() const
{
    for (const UnsafeSentenceRow &row : unsafeSentences) {
        // One pass of arg() for both, so a "%2" inside the program's path stays as it is.
        if (row.reason != m_refusal.reason)
            continue;
        // The two sentences about the program itself being owned or writable by others hold no %2,
        // and Qt warns about an argument with no place marker.
        const QString sentence = row.sentence.toString();
        return sentence.contains(u"%2") ? sentence.arg(m_executable, m_refusal.path) : sentence.arg(m_executable);
    }
    return unsafeOtherSentence.toString().arg(m_executable);
}

// Executable /opt/a refused as program_missing for path /opt/a gives "Not registering /opt/a to
// start at login: program_missing (/opt/a)".
QString UnsafeExecutableError::logLine() const
{
    return u"Not registering "_s + m_executable + u" to start at login: "_s + m_refusal.reason + u" ("_s
        + m_refusal.path + u')';
}

} // namespace quenby
