/*
 * Builds the editor sentences that carry a value, such as a profile name, row numbers, a duration
 * or an excess count. Every function works from its arguments alone and returns a new text, so
 * they can be called in any order. Numbers are written in English form, to fit the English words
 * around them.
 */
#include "StartupCopy.h"

#include "Presentation/ProfileEditorMode.h"
#include "Support/EnglishNumber.h"

#include <QLocale>
#include <QStringList>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby::StartupCopy {

QString own(ProfileEditorMode mode)
{
    return mode == ProfileEditorMode::agent ? u"This agent"_s : u"This profile"_s;
}

QString fromProfile(const QString &profile)
{
    return u"From "_s + profile;
}

QString from(const QString &profile)
{
    return u"from "_s + profile;
}

QString duplicate(qsizetype number)
{
    return u"Already in the list ("_s + QString::number(number) + u")."_s;
}

QString editing(qsizetype number)
{
    return u"Editing "_s + QString::number(number);
}

QString refusalRest(const QString &file)
{
    return file
        + u" is in the agent’s own files: a hijacked agent could edit it and get root at its next start. Run it as Agent, or move the file somewhere only root can change."_s;
}

std::optional<QString> cantSave(const QList<qsizetype> &numbers)
{
    if (numbers.isEmpty())
        return std::nullopt;
    QStringList written;
    written.reserve(numbers.size());
    for (const qsizetype number : numbers)
        written.append(QString::number(number));
    // The last number comes off before the join, so 1, 2, 4 becomes "1, 2" and then " and 4"; a
    // single number leaves nothing to join.
    const QString last = written.takeLast();
    const QString listed = written.isEmpty() ? last : written.join(u", "_s) + u" and "_s + last;
    return u"Can’t save: "_s + listed + (numbers.size() == 1 ? u" runs"_s : u" run"_s)
        + u" the agent’s files as root"_s;
}

QString seconds(double duration)
{
    QLocale english = EnglishNumber::locale();
    english.setNumberOptions(QLocale::OmitGroupSeparator);
    // Rounded first, so that a value that rounds to a whole number loses its ".0" and one
    // that rounds to zero is not written "-0".
    double rounded = std::round(duration * 10) / 10;
    // Multiplying a huge finite duration by ten can overflow to infinity; the unrounded value is
    // shown then.
    if (!std::isfinite(rounded))
        rounded = duration;
    // -0.04 rounds to negative zero, which equals 0, and the assignment drops its sign.
    if (rounded == 0)
        rounded = 0;
    // 19.96 becomes 20 and is written "20 s"; 12.34 becomes "12.3 s".
    const bool whole = std::isfinite(rounded) && rounded == std::trunc(rounded);
    return english.toString(rounded, 'f', whole ? 0 : 1) + u" s"_s;
}

QString setupOver(qsizetype excess)
{
    if (excess == 1)
        return u"1 character over the 20,000 limit"_s;
    return EnglishNumber::grouped(excess) + u" characters over the 20,000 limit"_s;
}

} // namespace quenby::StartupCopy
