/*
 * Formats integers through one en_US locale, built on first use and shared by reference
 * afterwards.
 */
#include "EnglishNumber.h"

#include <QLocale>
#include <QString>

namespace quenby::EnglishNumber {

const QLocale &locale()
{
    static const QLocale english(QLocale::English, QLocale::UnitedStates);
    return english;
}

QString grouped(qint64 number)
{
    return locale().toString(number);
}

} // namespace quenby::EnglishNumber
