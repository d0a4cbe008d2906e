#include "StandardOrder.h"

#include <QCollator>
#include <QLocale>

namespace quenby::StandardOrder {
namespace {

// Qt's collator for the C locale compares code points and ignores both the numeric and the
// case setting, so a session started with LANG=C would list "a10" before "a2" and "B1"
// before "a2". English rules stand in for it: they order Latin letters and digits the way
// any language does.
QLocale standardOrderLocale()
{
    const QLocale system = QLocale::system();
    if (system.language() == QLocale::C)
        return QLocale(QLocale::English, QLocale::UnitedStates);
    return system;
}

// A collator is reentrant but not thread-safe, so each thread keeps its own.
const QCollator &standardOrderCollator()
{
    thread_local const QCollator collator = [] {
        QCollator made(standardOrderLocale());
        made.setNumericMode(true);
        made.setCaseSensitivity(Qt::CaseInsensitive);
        made.setIgnorePunctuation(false);
        return made;
    }();
    return collator;
}

} // namespace

int compare(QStringView a, QStringView b)
{
    return standardOrderCollator().compare(a, b);
}

bool before(QStringView a, QStringView b)
{
    return compare(a, b) < 0;
}

} // namespace quenby::StandardOrder
