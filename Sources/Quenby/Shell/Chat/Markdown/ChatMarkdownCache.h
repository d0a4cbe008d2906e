#pragma once

#include "Conversation/ChatMarkdown.h"
#include "Presentation/HalvingCache.h"

#include <QList>
#include <QString>

namespace quenby {

// The process's one memo of parsed replies, so a finished reply is parsed once however often
// the thread redraws. Only finished texts belong here: a reply still streaming changes with
// every delta and is parsed afresh. Main thread only (its users are all views).
namespace ChatMarkdownCache {

inline constexpr qsizetype capacity = 4000;

// The blocks of `text`, each character kept as TextRules::boundedCharacters keeps it (a letter
// of thousands of marks would take seconds to lay out at every paint): from the memo, or
// parsed now and remembered.
[[nodiscard]] QList<ChatMarkdown::Block> blocks(const QString &text);

// The memo itself, for tests and benchmarks that look at what it holds.
[[nodiscard]] HalvingCache<QString, QList<ChatMarkdown::Block>> &parsed();

// Empties the memo (tests).
void reset();

} // namespace ChatMarkdownCache
} // namespace quenby
