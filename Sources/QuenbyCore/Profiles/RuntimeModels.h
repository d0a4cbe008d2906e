#pragma once

#include "Profiles/RuntimeModel.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace quenby {

class JSONValue;

// The model catalogue of one runtime, or of one model provider of OpenCode, as the platform
// answers it: the models in the platform's order, the runtime's default, and where the list
// comes from. The model pickers filter it by typed text and say where it comes from.
struct RuntimeModels
{
    enum class Source {
        // The runtimes of the account's agents reported it.
        reported,
        // It comes with a release of the runtime.
        release,
        // The model provider lists it.
        provider,
        // The platform's own suggestion; also any source it does not name.
        suggested,
    };

    // What the model field shows of a filtered list.
    struct Visible
    {
        QList<RuntimeModel> rows;
        // Matching models beyond the rows.
        qsizetype more = 0;

        friend bool operator==(const Visible &, const Visible &) = default;
    };

    QList<RuntimeModel> models;
    // The runtime's default model; an empty text is kept as sent.
    std::optional<QString> current;
    // When the list was reported; read only for the source `reported`.
    std::optional<QDateTime> at;
    Source source = Source::suggested;
    // The runtime release the list belongs to; read only for the source `release`.
    std::optional<QString> version;
    // The catalogue's own time stamp, carried for callers.
    std::optional<QDateTime> catalogueAt;

    // The platform's answer; none when its "models" is not an array. Elements that make no
    // model are skipped, and optional members of the wrong kind are left at their defaults.
    [[nodiscard]] static std::optional<RuntimeModels> fromJSON(const QMap<QString, JSONValue> &answer);
    // The same for any JSON value; none for anything but an object.
    [[nodiscard]] static std::optional<RuntimeModels> fromJSON(const JSONValue &answer);

    // The models the typed text narrows to, in catalogue order. The text is trimmed of spaces
    // and tabs and lower-cased; everything before a first "/" is a provider and left out of the
    // comparison. Empty text gives every model; text that already names a model gives none.
    [[nodiscard]] QList<RuntimeModel> matching(const QString &text) const;
    // The first `cap` matching models and how many more match; a cap below zero shows none.
    [[nodiscard]] Visible visible(const QString &text, qsizetype cap) const;
    // "Type to narrow (70 more)".
    [[nodiscard]] static QString narrowWords(qsizetype count);
    // A row shows the id beside a name that differs from it.
    [[nodiscard]] static bool showsID(const RuntimeModel &model);
    [[nodiscard]] bool isDefault(const RuntimeModel &model) const;
    // The display name of the one provider every "provider/model" id of the list names, when
    // it is one of the well-known ones; none otherwise.
    [[nodiscard]] std::optional<QString> providerName() const;
    // Where the list comes from, in words: "From your agents · 5m ago", "From Codex 0.46.0",
    // "From OpenAI", "Suggested"...
    [[nodiscard]] QString sourceWords(const std::optional<QString> &runtimeName, const QDateTime &now) const;

    friend bool operator==(const RuntimeModels &, const RuntimeModels &) = default;
};

} // namespace quenby
