#pragma once

#include "Platform/PlatformDecision.h"
#include "Platform/PlatformTool.h"
#include "Support/JSONValue.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace quenby {

// A profile (or any profile-shaped document, such as an agent's overrides) kept whole as
// the JSON object the platform sent, so every key this copy does not understand goes back
// untouched. Accessors never fail: a missing key, a value of another JSON type or a step
// of a path that is not an object reads as the accessor's default. Every write goes
// through set(), which creates missing parent objects and prunes parents left empty.
struct PlatformDocument
{
    using Path = QStringList;

    JSONValue::Object json;

    PlatformDocument() = default;
    explicit PlatformDocument(JSONValue::Object object)
        : json(std::move(object))
    { }

    // The document for an object value; absent for anything else.
    [[nodiscard]] static std::optional<PlatformDocument> fromJSON(const std::optional<JSONValue> &value);
    // The document as one object value.
    [[nodiscard]] JSONValue jsonValue() const { return JSONValue(json); }

    // A new profile holding exactly "schema" 1, "id" and "name".
    [[nodiscard]] static PlatformDocument profile(const QString &id, const QString &name);

    // The value at a key path, whatever its type; the whole document for an empty path;
    // absent when a step is missing or not an object.
    [[nodiscard]] std::optional<JSONValue> value(const Path &path) const;
    // Writes (or, with no value, removes) the value at a key path. A non-object value met
    // on the way is replaced by an object; an object left empty by a removal is removed
    // too, up the chain. An empty path changes nothing.
    void set(const Path &path, const std::optional<JSONValue> &value);

    // The copy to send to the platform: without "runtime" → "version".
    [[nodiscard]] PlatformDocument sendable() const;

    [[nodiscard]] QString id() const;
    // "name", else the id, else the empty text.
    [[nodiscard]] QString name() const;
    // Always writes "name", an empty text too.
    void setName(const QString &name);
    [[nodiscard]] std::optional<QString> description() const;
    // Absent or empty removes the key.
    void setDescription(const std::optional<QString> &description);
    // The profile this one inherits from.
    [[nodiscard]] std::optional<QString> extends() const;
    [[nodiscard]] std::optional<QString> runtimeType() const;
    // Absent removes the key; any text, empty too, is written.
    void setRuntimeType(const std::optional<QString> &type);
    [[nodiscard]] std::optional<QString> runtimeVersion() const;

    // "provider/model", or the model alone without a provider; empty without a model.
    [[nodiscard]] QString modelText() const;
    // Writes "model" from typed text "provider/model" or "model". Without a provider in the
    // text, keeps the one already there, else takes `otherwise`, else the runtime's
    // default provider. Blank text removes the model and its provider.
    void setModel(const QString &text, const std::optional<QString> &otherwise = std::nullopt);

    // "instructions" → "system"; an empty text removes the key.
    [[nodiscard]] QString instructions() const;
    void setInstructions(const QString &text);
    // True unless "instructions" → "useProjectInstructions" is false; true removes the key.
    [[nodiscard]] bool useProjectInstructions() const;
    void setUseProjectInstructions(bool use);

    // The ruling at "capabilities" → "tools" → the tool's raw text; a text that is not a
    // ruling reads as absent. Absent removes the key.
    [[nodiscard]] std::optional<PlatformDecision> tool(PlatformTool tool) const;
    void setTool(PlatformTool tool, const std::optional<PlatformDecision> &decision);

    // String elements of the lists, in order; others skipped. An empty list removes the key.
    [[nodiscard]] QStringList skills() const;
    void setSkills(const QStringList &ids);
    [[nodiscard]] QStringList mcps() const;
    void setMcps(const QStringList &ids);
    // "access" → "credentials": the credentials the profile may use.
    [[nodiscard]] QStringList credentials() const;
    void setCredentials(const QStringList &ids);

    // "capabilities" → "platformTools": the profile's own tool entries in order, each a name
    // that grants the tool or "-" and a name that takes an inherited grant back; elements
    // that are not strings are skipped. An empty list removes the key, and "capabilities"
    // with it when nothing else is left there.
    [[nodiscard]] QStringList platformTools() const;
    void setPlatformTools(const QStringList &entries);

    // "platform-base" when the document names none.
    [[nodiscard]] QString environment() const;

    // Duration texts as the platform spells them; absent removes the key.
    [[nodiscard]] std::optional<QString> idle() const;
    void setIdle(const std::optional<QString> &idle);
    [[nodiscard]] std::optional<QString> waitingForUser() const;
    void setWaitingForUser(const std::optional<QString> &waiting);
    // False when missing; false removes the key.
    [[nodiscard]] bool restartable() const;
    void setRestartable(bool restartable);

    friend bool operator==(const PlatformDocument &, const PlatformDocument &) = default;

    // The string elements of the array at `path`, in order (others skipped); empty when there
    // is no array. Writing an empty list removes the key.
    [[nodiscard]] QStringList strings(const Path &path) const;
    void setStrings(const Path &path, const QStringList &values);

private:
    [[nodiscard]] std::optional<QString> text(const Path &path) const;
};

} // namespace quenby
