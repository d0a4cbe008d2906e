#pragma once

#include "CommandLine/CommandLineConsole.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace quenby::test {

// A console kept in memory: what the tool writes to each stream, line feeds included, and
// the answers it reads, one per question (none: the end of input).
class RecordingConsole final : public CommandLineConsole
{
public:
    QString output;
    QString errors;
    QStringList prompts;
    QList<std::optional<QString>> answers;

    void out(const QString &text) override { output += text + u'\n'; }
    void err(const QString &text) override { errors += text + u'\n'; }
    std::optional<QString> ask(const QString &prompt) override
    {
        prompts.append(prompt);
        output += prompt;
        if (answers.isEmpty())
            return std::nullopt;
        return answers.takeFirst();
    }
};

} // namespace quenby::test
