#pragma once

#include "Library/McpDraft.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace quenby {

// What a catalog server's tool preview sends (McpToolEndpoints::previewTools), built from the
// state of adding it. The caller passes its way of running, the typed values of its required
// fields and its draft.
struct McpToolPreview
{
    // None unless `way` is remote, every required value trimmed of white space and line
    // breaks is non-empty, and the draft has an address. Headers map each input row's name to
    // its value; a later row of the same name wins.
    [[nodiscard]] static std::optional<McpToolPreview> of(
        McpDraft::Kind way, const QStringList &requiredValues, const McpDraft &draft);

    bool operator==(const McpToolPreview &) const = default;

    QString url;
    QString transport;
    QMap<QString, QString> headers;
};

} // namespace quenby
