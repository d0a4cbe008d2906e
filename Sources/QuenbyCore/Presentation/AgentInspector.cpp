#include "AgentInspector.h"

#include "Files/FilesWords.h"

namespace quenby::AgentInspector {

std::optional<QString> reasonWords(const QString &reason)
{
    QString words = FilesWords::version(reason);
    if (words == FilesWords::version(QString()))
        return std::nullopt;
    if (!words.isEmpty())
        words[0] = words[0].toLower();
    return words;
}

} // namespace quenby::AgentInspector
