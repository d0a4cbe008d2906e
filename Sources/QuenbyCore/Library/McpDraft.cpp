#include "McpDraft.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {

const std::array<McpDraft::Kind, 3> &McpDraft::kinds()
{
    static constexpr std::array<Kind, 3> all { Kind::remote, Kind::npm, Kind::pypi };
    return all;
}

QString McpDraft::rawValue(Kind kind)
{
    switch (kind) {
    case Kind::remote: return u"remote"_s;
    case Kind::npm: return u"npm"_s;
    case Kind::pypi: break;
    }
    return u"pypi"_s;
}

std::optional<McpDraft::Kind> McpDraft::kindFromRawValue(QStringView raw)
{
    for (const Kind kind : kinds()) {
        if (raw == rawValue(kind))
            return kind;
    }
    return std::nullopt;
}

} // namespace quenby
