/*
 * Takes one snapshot of change counts, turn times, model name and context share from a
 * conversation, then formats it at several lengths. CardMetrics::of fills the fields; the text
 * methods read those fields and the moment passed in, so a running turn's time grows without a new
 * snapshot. Values that are missing stay empty optionals, and CardChanges::joined drops them
 * without leaving a stray separator.
 */
#include "Conversation/CardMetrics.h"

#include "Conversation/CardActivity.h"
#include "Conversation/CardActivityWords.h"
#include "Conversation/CardChanges.h"
#include "Conversation/ConversationModel.h"
#include "Conversation/ConversationRunningModel.h"
#include "Support/TextRules.h"

#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

std::optional<QString> clean(const std::optional<QString> &text)
{
    // The match starts at the first "(" that allows it and runs to a ")" at the end, so "Foo (a)
    // (b)" becomes "Foo". A text that is one note and nothing else ends up empty and gives none.
    static const QRegularExpression note(u"\\s*\\(.*\\)$"_s, QRegularExpression::UseUnicodePropertiesOption);

    if (!text)
        return std::nullopt;
    QString result = TextRules::trimmedWhiteSpace(*text).toString();
    const QRegularExpressionMatch match = note.match(result);
    if (match.hasMatch())
        result.remove(match.capturedStart(0), match.capturedLength(0));
    if (result.isEmpty())
        return std::nullopt;
    return result;
}

} // namespace

CardMetrics CardMetrics::of(const ConversationModel &model)
{
    CardMetrics metrics;
    const CardChanges::Totals totals = CardChanges::changes(CardChanges::tools(model));
    metrics.files = totals.files;
    metrics.added = totals.added;
    metrics.removed = totals.removed;
    // A working agent whose start is unknown shows its last finished turn instead. For the running
    // turn endedAt stays empty, which makes timing count up to now.
    if (std::holds_alternative<ConversationModel::Working>(model.status()) && model.turnStartedAt) {
        metrics.startedAt = model.turnStartedAt;
    } else {
        metrics.startedAt = model.lastTurnStartedAt;
        metrics.endedAt = model.lastTurnEndedAt;
    }
    if (model.runningModel)
        metrics.model = name(*model.runningModel);
    if (model.context)
        metrics.context = model.context->percent();
    return metrics;
}

std::optional<QString> CardMetrics::name(const ConversationRunningModel &runningModel)
{
    static const QRegularExpression family(
        u"\\b(?:Opus|Sonnet|Haiku|Fable|Mythos) \\d+(?:\\.\\d+)?\\b"_s, QRegularExpression::UseUnicodePropertiesOption);

    // The description serves this search alone; the fallback below uses the name, then the id.
    for (const std::optional<QString> &text : { runningModel.name, runningModel.description }) {
        if (!text)
            continue;
        const QRegularExpressionMatch match = family.match(*text);
        if (match.hasMatch())
            return match.captured(0);
    }
    std::optional<QString> result = clean(runningModel.name);
    if (!result)
        result = clean(runningModel.id);
    // Compared after the note is gone and in any case, so "Default (recommended)" gives none as
    // well.
    if (result && result->toLower() == u"default"_s)
        return std::nullopt;
    return result;
}

std::optional<QString> CardMetrics::changes() const
{
    return CardChanges::text({ files, added, removed });
}

std::optional<QString> CardMetrics::timing(const QDateTime &now, bool shortForm) const
{
    std::optional<QString> time;
    // A finished turn is measured to its own end, so its time no longer moves with now.
    if (startedAt)
        time = CardActivity::elapsedSince(*startedAt, endedAt.value_or(now));
    std::optional<QString> share;
    if (context)
        share = shortForm ? QString::number(*context) + u'%' : CardActivityWords::context(*context);
    return CardChanges::joined({ time, share });
}

std::optional<QString> CardMetrics::text(const QDateTime &now) const
{
    return CardChanges::joined({ changes(), timing(now, false) });
}

std::optional<QString> CardMetrics::row(const QDateTime &now, Words words) const
{
    std::optional<QString> change;
    // The shortest form drops the word "files": "3 · +40 −7". Below one file the other branch
    // gives none.
    if (words == Words::numbers && files >= 1)
        change = QString::number(files) + u" · +"_s + QString::number(added) + u" −"_s + QString::number(removed);
    else
        change = changes();
    return CardChanges::joined({ change, timing(now, words != Words::all) });
}

} // namespace quenby
