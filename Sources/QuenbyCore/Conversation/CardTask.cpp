/*
 * Finds what an agent was asked to do. A task held by the model wins; without one, CardTask::of
 * walks the items backwards, folds each user prompt onto one line with collapsed and takes the
 * first that says something. Meeting a cleared marker or the start of the items gives none.
 */
#include "Conversation/CardTask.h"

#include "Conversation/ConversationModel.h"
#include "Support/TextRules.h"

#include <QStringList>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

constexpr int kLength = 300;

QString collapsed(const QString &prompt)
{
    QStringList kept;
    for (const QStringView line : TextRules::nonEmptyLines(prompt)) {
        const QStringView trimmed = TextRules::trimmedBlanks(line);
        if (!trimmed.isEmpty())
            kept.append(trimmed.toString());
    }
    return kept.join(u' ');
}

} // namespace

std::optional<CardTask> CardTask::of(const ConversationModel &model)
{
    if (model.task)
        return CardTask { model.task->name, model.task->summary };

    // Newest first, within the current items (after the last cleared marker).
    for (qsizetype i = model.items.size() - 1; i >= 0; --i) {
        const ConversationItem::Kind &kind = model.items.at(i).kind;
        if (std::holds_alternative<ConversationItem::Cleared>(kind))
            break;
        const auto *user = std::get_if<ConversationItem::User>(&kind);
        if (!user)
            continue;
        const QString prompt = collapsed(user->text);
        // The space tells a bare command from one with words after it: "/compact" is passed over,
        // "/explain the parser" counts. Line breaks are spaces by now, so words on a second line
        // count too.
        if (prompt.isEmpty() || (prompt.startsWith(u'/') && !prompt.contains(u' ')))
            continue;
        return CardTask { std::nullopt, TextRules::firstCharacters(prompt, kLength) };
    }
    return std::nullopt;
}

} // namespace quenby
