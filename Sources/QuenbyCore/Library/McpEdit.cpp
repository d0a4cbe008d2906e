#include "McpEdit.h"

#include "Library/McpDraft.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

std::optional<QStringList> mcpEditToolList(const QString &text)
{
    QStringList names = McpDraft::list(text);
    return names.isEmpty() ? std::nullopt : std::optional<QStringList>(std::move(names));
}

} // namespace

McpEdit::McpEdit(PlatformMcp original)
    : hosts(original.allow.join(u", "_s))
    , include(original.toolsInclude.value_or(QStringList()).join(u", "_s))
    , exclude(original.toolsExclude.value_or(QStringList()).join(u", "_s))
    , m_original(std::move(original))
{ }

PlatformMcp McpEdit::server() const
{
    PlatformMcp edited = m_original;
    edited.toolsInclude = mcpEditToolList(include);
    edited.toolsExclude = mcpEditToolList(exclude);
    if (m_original.run.runsOnMachine())
        edited.allow = McpDraft::list(hosts);
    return edited;
}

bool McpEdit::changed() const
{
    return server() != m_original;
}

QStringList McpEdit::problems() const
{
    // The draft's own checks on a package stand-in whose package, version and command pass,
    // with the saved title: its name check speaks here as it does when the connection is added.
    McpDraft draft(m_original.title, McpDraft::Kind::npm);
    draft.package = u"p"_s;
    draft.version = u"1"_s;
    draft.bin = u"b"_s;
    draft.hosts = m_original.run.runsOnMachine() ? hosts : QString();
    draft.include = include;
    draft.exclude = exclude;
    return draft.problems();
}

} // namespace quenby
