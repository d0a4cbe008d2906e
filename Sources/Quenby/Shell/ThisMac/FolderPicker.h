#pragma once

#include <QString>

#include <QCoroTask>

#include <optional>

namespace quenby {

// Asks the person for a folder of this computer to share with local agents, and whether
// agents may only read it. Injected into the This Computer model, so tests answer in place of
// the person.
class FolderPicker
{
public:
    // What the person chose: the folder's absolute path and the read-only check.
    struct Choice
    {
        QString path;
        bool readOnly = false;

        friend bool operator==(const Choice &, const Choice &) = default;
    };

    virtual ~FolderPicker() = default;

    // Shows the question with the read-only check set to `readOnlyOnly`; none when the person
    // cancelled. Never blocks the event loop while it waits.
    [[nodiscard]] virtual QCoro::Task<std::optional<Choice>> choose(bool readOnlyOnly) = 0;
};

} // namespace quenby
