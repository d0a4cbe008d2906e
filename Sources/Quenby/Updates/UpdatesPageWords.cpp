/*
 * Builds the page's sentences that carry a value, joining it unchanged to fixed English text; only
 * the last-checked moment is converted and formatted first.
 */
#include "Updates/UpdatesPageWords.h"

#include <QLocale>

using namespace Qt::Literals::StringLiterals;

namespace quenby::UpdatesPageWords {

QString product(const QString &version)
{
    return u"Larkwell "_s + version;
}

QString youHave(const QString &runningVersion)
{
    return u"You have "_s + runningVersion
        + u". Installs when dictation and downloads finish; asks first if terminals are open."_s;
}

QString lastChecked(const QDateTime &when, const QTimeZone &zone)
{
    static const QLocale english(QLocale::English, QLocale::UnitedStates);
    // The zone is applied before formatting, so the date can move too: 23:30 UTC on March 4 reads
    // "Mar 5, 2026 at 1:30 AM" two hours east.
    return u"Last checked "_s + english.toString(when.toTimeZone(zone), u"MMM d, yyyy 'at' h:mm AP"_s);
}

QString aboutNote(QStringView webHost)
{
    return u"Installation waits for dictation and downloads to finish. Signed updates come from "_s + webHost
        + u" and GitHub; checks never send recordings, transcripts or a system profile."_s;
}

} // namespace quenby::UpdatesPageWords
