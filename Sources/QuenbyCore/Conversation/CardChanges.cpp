#include "Conversation/CardChanges.h"

#include "Conversation/ConversationModel.h"
#include "Support/Saturating.h"
#include "Support/TextRules.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace quenby::CardChanges {
namespace {

constexpr qint64 kMax = std::numeric_limits<qint64>::max();

QStringList spaceWords(QStringView text)
{
    QStringList words;
    for (QStringView word : text.split(u' ', Qt::SkipEmptyParts))
        words.append(word.toString());
    return words;
}

// The file keys of the calls of one turn. A summary "Edited N files" stands for the keys
// "<id>#0" .. "<id>#N-1"; N comes from the agent, so those keys are never built: each id
// keeps the largest N it reported (a smaller N's keys are a subset), and a key given as text
// counts only when it is not one of those.
class FileKeys
{
public:
    void addRange(const QString &id, qint64 n)
    {
        if (n <= 0)
            return;
        qint64 &largest = m_ranges[id];
        largest = std::max(largest, n);
    }

    void addKey(const QString &key) { m_keys.insert(key); }

    [[nodiscard]] qint64 count() const
    {
        qint64 total = 0;
        for (qint64 n : m_ranges)
            total = saturatedSum(total, n);
        for (const QString &key : m_keys) {
            if (!inRange(key))
                total = saturatedSum(total, 1);
        }
        return total;
    }

private:
    // True for a key spelled exactly as a range key: "<id>#<k>" with k written in plain
    // decimal (no sign, no leading zero) below the id's largest N. The digits hold no "#",
    // so the id ends at the last "#".
    [[nodiscard]] bool inRange(const QString &key) const
    {
        const qsizetype hash = key.lastIndexOf(u'#');
        if (hash < 0)
            return false;
        const auto found = m_ranges.constFind(key.left(hash));
        if (found == m_ranges.cend())
            return false;
        const QStringView digits = QStringView(key).sliced(hash + 1);
        if (digits.isEmpty() || digits.front() < u'0' || digits.front() > u'9'
            || (digits.size() > 1 && digits.front() == u'0'))
            return false;
        // Past the 64-bit range it is beyond any N.
        const std::optional<qint64> k = TextRules::decimal(digits);
        if (!k)
            return false;
        return *k < *found;
    }

    QHash<QString, qint64> m_ranges;
    QSet<QString> m_keys;
};

bool changesFiles(const ConversationTool &tool)
{
    static const QStringList kinds = { u"edit"_s, u"write"_s, u"delete"_s, u"move"_s };
    return kinds.contains(tool.tool);
}

// A run of digits as a line count: past the 64-bit range it holds at the maximum; digits of
// other scripts, which the pattern's \d also takes, count as nothing.
qint64 lineCount(QStringView digits)
{
    if (digits.isEmpty())
        return 0;
    if (const std::optional<qint64> n = TextRules::decimal(digits))
        return *n;
    const bool ascii = std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    return ascii ? kMax : 0;
}

// Adds one call's change to the keys and sums; a summary without trailing line counts adds
// nothing.
void addChange(const ConversationTool &tool, FileKeys &keys, Totals &totals)
{
    static const QRegularExpression lineCounts(
        u"\\s+\\+(\\d+)(\\s+[−\\-](\\d+))?$"_s, QRegularExpression::UseUnicodePropertiesOption);

    const QString summary = TextRules::trimmedBlanks(tool.summary).toString();
    const QRegularExpressionMatch match = lineCounts.match(summary);
    if (!match.hasMatch())
        return;

    // The two numbers are read from their own groups. Splitting the matched text at spaces
    // and signs, as the summary rule is written, misreads "+12<tab>-4" (the 4 became the
    // added lines) and let an over-long first number hand its place to the second.
    totals.added = saturatedSum(totals.added, lineCount(match.capturedView(1)));
    totals.removed = saturatedSum(totals.removed, lineCount(match.capturedView(3)));

    const QStringList head = spaceWords(QStringView(summary).first(match.capturedStart(0)));
    if (head.size() == 3 && head.at(2) == u"files"_s) {
        if (const std::optional<qint64> n = TextRules::decimal(head.at(1))) {
            // A negative count names no files.
            keys.addRange(tool.id, *n);
            return;
        }
    }
    if (tool.detail) {
        const QStringList detailLines = tool.detail->split(u'\n', Qt::SkipEmptyParts);
        if (!detailLines.isEmpty() && !detailLines.first().startsWith(u' ')) {
            keys.addKey(detailLines.first());
            return;
        }
    }
    if (head.size() >= 2) {
        keys.addKey(head.mid(1).join(u' '));
        return;
    }
    keys.addKey(tool.id);
}

} // namespace

QList<ConversationTool> tools(const ConversationModel &model)
{
    // Walking back to the last prompt or cleared marker finds the turn without copying the
    // current items: the turn is what follows whichever comes last.
    const QList<ConversationItem> &items = model.items;
    qsizetype start = items.size();
    while (start > 0) {
        const ConversationItem::Kind &kind = items.at(start - 1).kind;
        if (std::holds_alternative<ConversationItem::User>(kind)
            || std::holds_alternative<ConversationItem::Cleared>(kind))
            break;
        --start;
    }
    QList<ConversationTool> result;
    for (qsizetype i = start; i < items.size(); ++i) {
        if (const auto *group = std::get_if<ConversationItem::Tools>(&items.at(i).kind))
            result.append(group->tools);
    }
    return result;
}

Totals changes(const QList<ConversationTool> &tools)
{
    FileKeys keys;
    Totals totals;
    for (const ConversationTool &tool : tools) {
        if (!changesFiles(tool) || tool.status == u"failed"_s)
            continue;
        addChange(tool, keys, totals);
    }
    totals.files = keys.count();
    return totals;
}

std::optional<QString> text(const Totals &totals)
{
    if (totals.files < 1)
        return std::nullopt;
    return QString::number(totals.files) + (totals.files == 1 ? u" file · +"_s : u" files · +"_s)
        + QString::number(totals.added) + u" −"_s + QString::number(totals.removed);
}

std::optional<QString> joined(const QList<std::optional<QString>> &parts)
{
    QStringList present;
    for (const std::optional<QString> &part : parts) {
        if (part)
            present.append(*part);
    }
    if (present.isEmpty())
        return std::nullopt;
    return present.join(u" · "_s);
}

} // namespace quenby::CardChanges
