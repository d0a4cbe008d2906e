#include "FilesOrder.h"

namespace quenby {
namespace {

// Qt compares plain code points for the C locale, ignoring numeric mode, and the C locale is
// what a session without LANG (a service, a container, a test run) reports. The file manager
// still sorts such names naturally, so the comparison falls back to a language that does.
QLocale filesOrderLocale(const QLocale &locale)
{
    if (locale.language() == QLocale::C)
        return QLocale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

} // namespace

FilesOrder::FilesOrder(const QLocale &locale)
    : m_collator(filesOrderLocale(locale))
    , m_tieBreak(filesOrderLocale(locale))
{
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
    m_collator.setNumericMode(true);
    m_tieBreak.setCaseSensitivity(Qt::CaseSensitive);
    m_tieBreak.setNumericMode(true);
}

int FilesOrder::compare(QStringView a, QStringView b) const
{
    return m_collator.compare(a, b);
}

int FilesOrder::standardCompare(QStringView a, QStringView b) const
{
    const int primary = m_collator.compare(a, b);
    return primary != 0 ? primary : m_tieBreak.compare(a, b);
}

} // namespace quenby
