#pragma once

#include "Shell/ThisMac/FolderPicker.h"

#include <QList>

#include <optional>

namespace quenby::test {

// Answers the folder question for the person, in turn; once the answers run out, every
// question is cancelled. Keeps the read-only state each question opened with.
class ScriptedFolderPicker final : public FolderPicker
{
public:
    QCoro::Task<std::optional<Choice>> choose(bool readOnlyOnly) override
    {
        asked.append(readOnlyOnly);
        if (answers.isEmpty())
            co_return std::nullopt;
        co_return answers.takeFirst();
    }

    QList<std::optional<Choice>> answers;
    QList<bool> asked;
};

} // namespace quenby::test
