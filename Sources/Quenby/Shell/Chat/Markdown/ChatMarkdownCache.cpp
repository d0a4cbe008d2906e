/*
 * Looks a text up in one memo shared by the process and, on a miss, parses a bounded copy of it
 * and keeps the result.
 */
#include "Shell/Chat/Markdown/ChatMarkdownCache.h"

#include "Support/TextRules.h"

#include <QCoreApplication>
#include <QThread>

namespace quenby::ChatMarkdownCache {

HalvingCache<QString, QList<ChatMarkdown::Block>> &parsed()
{
    // A view off the main thread would race the redraws on this one memo.
    Q_ASSERT(!QCoreApplication::instance() || QThread::currentThread() == QCoreApplication::instance()->thread());
    static HalvingCache<QString, QList<ChatMarkdown::Block>> memo(capacity);
    return memo;
}

QList<ChatMarkdown::Block> blocks(const QString &text)
{
    HalvingCache<QString, QList<ChatMarkdown::Block>> &memo = parsed();
    if (std::optional<QList<ChatMarkdown::Block>> found = memo.value(text))
        return *std::move(found);
    QList<ChatMarkdown::Block> made = ChatMarkdown::blocks(TextRules::boundedCharacters(text));
    // Stored under the text as given, not its bounded form, because the lookup above uses the same
    // key.
    memo.insert(text, made);
    return made;
}

void reset()
{
    // Assigned over in place, so a reference taken earlier from parsed() still refers to the memo,
    // now empty.
    parsed() = HalvingCache<QString, QList<ChatMarkdown::Block>>(capacity);
}

} // namespace quenby::ChatMarkdownCache
