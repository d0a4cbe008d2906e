/*
 * Builds the update sentences that have a variable part; the host and version go in exactly as
 * given, so callers pass display-ready text.
 */
#include "UpdateWords.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby::UpdateWords {

QString couldNotStart(QStringView webHost)
{
    return u"Updates couldn’t start. Reinstall Larkwell from "_s + webHost + u'.';
}

QString available(const QString &version)
{
    return u"Larkwell "_s + version + u" is available."_s;
}

QString downloading(const QString &version)
{
    return u"Downloading Larkwell "_s + version + u'…';
}

} // namespace quenby::UpdateWords
