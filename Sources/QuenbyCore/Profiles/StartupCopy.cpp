#include "StartupCopy.h"

#include <QLocale>

using namespace Qt::Literals::StringLiterals;

namespace quenby::StartupCopy {

QString refusalRest(const QString &file)
{
    return file
        + u" is in the agent’s own files: a hijacked agent could edit it and get root at its next start. Run it as Agent, or move the file somewhere only root can change."_s;
}

QString setupOver(qsizetype excess)
{
    if (excess == 1)
        return u"1 character over the 20,000 limit"_s;
    // The person's own locale would group differently; the sentence is written in en_US.
    static const QLocale english(QLocale::English, QLocale::UnitedStates);
    return english.toString(qint64(excess)) + u" characters over the 20,000 limit"_s;
}

} // namespace quenby::StartupCopy
