/*
 * Decides whether a server being added can be previewed yet, and if so gathers its address,
 * transport and headers from the draft.
 */
#include "McpToolPreview.h"

#include "Support/TextRules.h"

namespace quenby {

std::optional<McpToolPreview> McpToolPreview::of(
    McpDraft::Kind way, const QStringList &requiredValues, const McpDraft &draft)
{
    if (way != McpDraft::Kind::remote)
        return std::nullopt;
    // With no required values the loop passes, and only the address is left to check.
    for (const QString &value : requiredValues) {
        if (TextRules::trimmedWhiteSpace(value).isEmpty())
            return std::nullopt;
    }
    if (draft.url.isEmpty())
        return std::nullopt;
    McpToolPreview preview { draft.url, draft.transport, {} };
    for (const McpDraft::InputRow &row : draft.inputs)
        preview.headers.insert(row.name, row.value);
    return preview;
}

} // namespace quenby
