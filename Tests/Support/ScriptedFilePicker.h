#pragma once

#include "Shell/Kit/FilePicker.h"

#include <QList>

#include <optional>

namespace quenby::test {

// Answers the file question for the person, in turn; once the answers run out, every question
// is cancelled. Keeps the title each question was asked with.
class ScriptedFilePicker final : public FilePicker
{
public:
    QCoro::Task<std::optional<QString>> choose(QString title, QString start = {}) override
    {
        asked.append(title);
        starts.append(start);
        if (answers.isEmpty())
            co_return std::nullopt;
        co_return answers.takeFirst();
    }

    QList<std::optional<QString>> answers;
    QList<QString> asked;
    QList<QString> starts;
};

} // namespace quenby::test
