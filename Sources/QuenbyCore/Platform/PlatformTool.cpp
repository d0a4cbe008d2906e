#include "PlatformTool.h"

#include <QHashFunctions>

#include <array>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

struct Row
{
    PlatformTool::Case tool;
    QStringView raw;
    QStringView words;
    PlatformDecision::Case platformDefault;
};

constexpr std::array<Row, 5> kRows { {
    { PlatformTool::read, u"filesystem.read", u"Read files", PlatformDecision::allow },
    { PlatformTool::write, u"filesystem.write", u"Edit files", PlatformDecision::allow },
    { PlatformTool::shell, u"shell", u"Run commands", PlatformDecision::ask },
    { PlatformTool::web, u"web", u"Browse the web", PlatformDecision::ask },
    { PlatformTool::mcp, u"mcp", u"Use connections", PlatformDecision::ask },
} };

// Lookups index the table by case, so it must list the cases in declaration order.
constexpr bool inCaseOrder()
{
    for (size_t i = 0; i < kRows.size(); ++i) {
        if (static_cast<size_t>(kRows[i].tool) != i)
            return false;
    }
    return true;
}
static_assert(inCaseOrder());

const Row &row(PlatformTool tool)
{
    return kRows[static_cast<size_t>(tool.value())];
}

} // namespace

const QList<PlatformTool> &PlatformTool::allCases()
{
    static const QList<PlatformTool> cases = [] {
        QList<PlatformTool> all;
        for (const Row &r : kRows)
            all.append(r.tool);
        return all;
    }();
    return cases;
}

std::optional<PlatformTool> PlatformTool::fromRaw(const QString &raw)
{
    for (const Row &r : kRows) {
        if (r.raw == raw)
            return PlatformTool(r.tool);
    }
    return std::nullopt;
}

QString PlatformTool::raw() const
{
    return row(*this).raw.toString();
}

QString PlatformTool::words() const
{
    return row(*this).words.toString();
}

PlatformDecision PlatformTool::platformDefault() const
{
    return row(*this).platformDefault;
}

size_t qHash(PlatformTool tool, size_t seed) noexcept
{
    return ::qHash(static_cast<int>(tool.value()), seed);
}

} // namespace quenby
