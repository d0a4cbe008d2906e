#include "CloudKeys.h"

#include "Cloud/CloudFailure.h"
#include "Cloud/OptionalService.h"

#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;

namespace quenby::CloudKeys {
namespace {

bool isCapital(char16_t c)
{
    return c >= u'A' && c <= u'Z';
}

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

QStringList suggestions()
{
    return { u"GH_TOKEN"_s, u"AWS_ACCESS_KEY_ID"_s, u"AWS_SECRET_ACCESS_KEY"_s, u"OPENAI_API_KEY"_s };
}

QUrl githubTokenPage()
{
    return QUrl(u"https://github.com/settings/personal-access-tokens/new"_s);
}

QString githubPermissions()
{
    return u"Contents and Pull requests: read and write"_s;
}

QString removalNote()
{
    return u"Removing a key stops new sessions and terminals from getting it. To cut off a leaked key, also revoke it where it was issued."_s;
}

bool isValidName(const QString &name)
{
    // Every admitted character is one ASCII byte, so counting UTF-16 units counts bytes for
    // any name that passes the character test.
    if (name.isEmpty() || name.size() > maxNameLength || !isCapital(name.front().unicode()))
        return false;
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        if (!isCapital(u) && !isDigit(u) && u != u'_')
            return false;
    }
    return true;
}

std::optional<QString> nameProblem(const QString &name)
{
    if (name.isEmpty())
        return u"Enter a name, like GH_TOKEN."_s;
    if (name.toUtf8().size() > maxNameLength)
        return u"A name is at most "_s + QString::number(maxNameLength) + u" characters."_s;
    if (!isValidName(name))
        return u"A name starts with a capital letter and uses only capital letters, digits and underscores, like GH_TOKEN."_s;
    return std::nullopt;
}

QString suggestedName(const QString &fileName)
{
    const QStringList pieces = fileName.split(u'.', Qt::SkipEmptyParts);
    const QString stem = pieces.isEmpty() ? QString() : pieces.front().toUpper();

    QString name;
    for (const QChar c : stem) {
        const char16_t u = c.unicode();
        if (isCapital(u) || isDigit(u))
            name.append(c);
        else if (!name.isEmpty() && !name.endsWith(u'_'))
            name.append(u'_');
    }
    while (name.endsWith(u'_'))
        name.chop(1);
    if (name.isEmpty())
        return u"LOGIN_FILE"_s;
    if (!isCapital(name.front().unicode()))
        name.prepend(u"FILE_"_s);

    const QString suffix = u"_LOGIN"_s;
    name.truncate(maxNameLength - suffix.size());
    while (name.startsWith(u'_'))
        name.remove(0, 1);
    while (name.endsWith(u'_'))
        name.chop(1);
    return name + suffix;
}

std::optional<QDateTime> date(const QString &text)
{
    // \A and \z rather than ^ and $: "$" would also match before a trailing line end.
    static const QRegularExpression withFraction(
        u"\\A\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}\\.\\d+(Z|[+-]\\d{2}:\\d{2})\\z"_s);
    static const QRegularExpression withoutFraction(
        u"\\A\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}(Z|[+-]\\d{2}:\\d{2})\\z"_s);
    if (!withFraction.match(text).hasMatch() && !withoutFraction.match(text).hasMatch())
        return std::nullopt;
    const QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!parsed.isValid())
        return std::nullopt;
    return parsed;
}

QString stamp(const QDateTime &date)
{
    return date.toUTC().toString(u"yyyy-MM-dd'T'HH:mm:ss.zzz'Z'"_s);
}

std::optional<QString> updated(const std::optional<QDateTime> &time, const QDateTime &now, const QLocale &locale)
{
    if (!time)
        return std::nullopt;
    const qint64 seconds = time->secsTo(now);
    if (seconds < 60)
        return u"Updated just now"_s;

    struct RelativeUnit
    {
        qint64 seconds;
        QStringView one;
        QStringView many;
    };
    // Largest first; a month and a year are counted in their average lengths.
    static const RelativeUnit units[] = {
        { 31'556'952, u"year", u"years" },
        { 2'629'746, u"month", u"months" },
        { 604'800, u"week", u"weeks" },
        { 86'400, u"day", u"days" },
        { 3'600, u"hour", u"hours" },
        { 60, u"minute", u"minutes" },
    };
    for (const RelativeUnit &unit : units) {
        const qint64 count = seconds / unit.seconds;
        if (count >= 1)
            return u"Updated "_s + locale.toString(count) + u' ' + (count == 1 ? unit.one : unit.many).toString()
                + u" ago"_s;
    }
    return u"Updated just now"_s;
}

QString message(const std::exception &error)
{
    const auto *failure = dynamic_cast<const CloudFailure *>(&error);
    if (!failure)
        return u"Couldn’t reach Larkwell. Check your connection and try again."_s;
    const QString code = failure->code();
    if (OptionalService::isMissing(*failure))
        return u"Keys aren’t available on Larkwell’s cloud yet. Try again after the next update."_s;
    if (code == u"invalid_request"_s)
        return u"The cloud refused this key. Check its name and value, then try again."_s;
    const QString text = failure->userText();
    return text.isEmpty() ? u"The cloud connection needs attention."_s : text;
}

} // namespace quenby::CloudKeys
