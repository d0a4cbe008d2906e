#include "ProfileDraft.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby::ProfileDraft {

std::optional<QString> defaultProvider(const std::optional<QString> &runtimeType)
{
    if (runtimeType == u"codex"_s)
        return u"openai"_s;
    if (runtimeType == u"claude-code"_s)
        return u"anthropic"_s;
    return std::nullopt;
}

} // namespace quenby::ProfileDraft
