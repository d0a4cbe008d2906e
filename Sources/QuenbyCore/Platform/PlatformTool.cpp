/*
 * Answers each question about a tool class from one constant table, whose rows pair a case with
 * its raw text, label and default decision. A case finds its row by serving as the index, and
 * fromRaw searches the same table the other way, from text to case. The order of the rows
 * therefore matters, and the static_assert stops the build when they are out of order.
 */
#include "PlatformTool.h"

#include "Support/WordTable.h"

#include <QHashFunctions>

#include <array>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

struct ToolRow
{
    PlatformTool::Case value;
    QStringView raw;
    QStringView words;
    PlatformDecision::Case platformDefault;
};

constexpr std::array<ToolRow, 5> kToolRows { {
    { PlatformTool::read, u"filesystem.read", u"Read files", PlatformDecision::allow },
    { PlatformTool::write, u"filesystem.write", u"Edit files", PlatformDecision::allow },
    { PlatformTool::shell, u"shell", u"Run commands", PlatformDecision::ask },
    { PlatformTool::web, u"web", u"Browse the web", PlatformDecision::ask },
    { PlatformTool::mcp, u"mcp", u"Use connections", PlatformDecision::ask },
} };

// Lookups index the table by case, so it must list the cases in declaration order.
static_assert(listsCasesInOrder(kToolRows));

const ToolRow &row(PlatformTool tool)
{
    // web has the value 3, so it picks the fourth row.
    return kToolRows[static_cast<size_t>(tool.value())];
}

} // namespace

const QList<PlatformTool> &PlatformTool::allCases()
{
    static const QList<PlatformTool> cases = [] {
        QList<PlatformTool> all;
        for (const ToolRow &r : kToolRows)
            all.append(r.value);
        return all;
    }();
    return cases;
}

std::optional<PlatformTool> PlatformTool::fromRaw(const QString &raw)
{
    if (const std::optional<Case> tool = caseOf(kToolRows, raw))
        return PlatformTool(*tool);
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
    // The leading :: is needed: inside this namespace the function hides Qt's qHash overloads, and
    // a plain int brings no namespace by which to find them.
    return ::qHash(static_cast<int>(tool.value()), seed);
}

} // namespace quenby
