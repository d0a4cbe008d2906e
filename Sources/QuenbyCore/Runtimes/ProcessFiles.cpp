#include "ProcessFiles.h"
#include "Support/TextRules.h"


#include <charconv>

using namespace Qt::Literals::StringLiterals;

namespace quenby::ProcessFiles {
namespace {

// The fields of "stat" after the name, counted from the state (the third field).
constexpr qsizetype statStateField = 0;
constexpr qsizetype statParentField = 1;
constexpr qsizetype statGroupField = 2;
constexpr qsizetype statStartField = 19;

template<typename Number> std::optional<Number> processFileNumber(QByteArrayView word)
{
    Number value {};
    const char *end = word.data() + word.size();
    const auto [stop, error] = std::from_chars(word.data(), end, value);
    if (word.isEmpty() || error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

// The fields of "stat" after the name, split at blanks.
QList<QByteArrayView> statFieldsAfterName(QByteArrayView rest)
{
    QList<QByteArrayView> fields;
    qsizetype start = 0;
    for (qsizetype at = 0; at <= rest.size(); ++at) {
        if (at == rest.size() || rest[at] == ' ' || rest[at] == '\n') {
            if (at > start)
                fields.append(rest.sliced(start, at - start));
            start = at + 1;
        }
    }
    return fields;
}

} // namespace

std::optional<ProcessRecord> stat(QByteArrayView bytes)
{
    const qsizetype open = bytes.indexOf('(');
    const qsizetype close = bytes.lastIndexOf(')');
    if (open < 1 || close < open)
        return std::nullopt;
    const auto pid = processFileNumber<qint32>(bytes.first(open).trimmed());
    const QList<QByteArrayView> fields = statFieldsAfterName(bytes.sliced(close + 1));
    if (!pid || fields.size() <= statStartField || fields[statStateField].size() != 1)
        return std::nullopt;
    const auto parent = processFileNumber<qint32>(fields[statParentField]);
    const auto group = processFileNumber<qint32>(fields[statGroupField]);
    const auto start = processFileNumber<quint64>(fields[statStartField]);
    if (!parent || !group || !start)
        return std::nullopt;
    ProcessRecord record;
    record.pid = *pid;
    // The name is only ever shown; bytes that are not UTF-8 do not make the record unreadable.
    record.name = QString::fromUtf8(bytes.sliced(open + 1, close - open - 1));
    record.state = fields[statStateField][0];
    record.parent = *parent;
    record.group = *group;
    record.startTicks = *start;
    return record;
}

std::optional<quint32> realUserID(QByteArrayView bytes)
{
    constexpr QByteArrayView label = "Uid:";
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        const QByteArrayView line = bytes.sliced(start, end - start);
        start = end + 1;
        if (!line.startsWith(label))
            continue;
        // The real, effective, saved and file-system ids follow, separated by tabs.
        const QByteArrayView ids = line.sliced(label.size()).trimmed();
        qsizetype stop = 0;
        while (stop < ids.size() && ids[stop] != '\t' && ids[stop] != ' ')
            ++stop;
        return processFileNumber<quint32>(ids.first(stop));
    }
    return std::nullopt;
}

std::optional<QStringList> arguments(QByteArrayView bytes)
{
    if (bytes.isEmpty() || bytes.back() != '\0')
        return std::nullopt;
    QStringList list;
    qsizetype start = 0;
    while (start < bytes.size()) {
        const qsizetype end = bytes.indexOf('\0', start);
        if (list.size() == maximumArguments)
            return std::nullopt;
        const auto text = TextRules::strictUtf8(bytes.sliced(start, end - start), true);
        if (!text)
            return std::nullopt;
        list.append(*text);
        start = end + 1;
    }
    return list;
}

QMap<QString, QString> environment(QByteArrayView bytes, const QSet<QString> &keys)
{
    QMap<QString, QString> kept;
    qsizetype start = 0;
    while (start < bytes.size()) {
        const qsizetype end = bytes.indexOf('\0', start);
        if (end < 0)
            break;
        const auto entry = TextRules::strictUtf8(bytes.sliced(start, end - start), true);
        if (!entry)
            break;
        start = end + 1;
        const qsizetype equals = entry->indexOf(u'=');
        if (equals < 0)
            continue;
        const QString name = entry->first(equals);
        if (keys.contains(name))
            kept.insert(name, entry->sliced(equals + 1));
    }
    return kept;
}

QString executable(QByteArrayView link)
{
    constexpr QByteArrayView deleted = " (deleted)";
    QByteArrayView path = link;
    if (path.endsWith(deleted))
        path.chop(deleted.size());
    return QString::fromUtf8(path);
}

std::optional<QString> openFile(QByteArrayView link)
{
    if (!link.startsWith('/') || link.endsWith(" (deleted)"))
        return std::nullopt;
    return QString::fromUtf8(link);
}

} // namespace quenby::ProcessFiles
