#pragma once

#include "Credentials/ConnectKeyOption.h"
#include "Profiles/ModelCost.h"
#include "Profiles/ModelProvider.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace quenby {

class JSONValue;
struct RuntimeModel;

// The model providers of a runtime (OpenCode's, in practice) as the platform lists them, with
// the words of the OpenCode provider and model picker and of the model rows' facts.
//
// The list always holds the supported providers first and then the others, each group in the
// order it was given, whatever built it.
class ModelProviders
{
public:
    ModelProviders() = default;
    explicit ModelProviders(QList<ModelProvider> providers, std::optional<QDateTime> at = std::nullopt);

    // The platform's answer; none when its "providers" is not an array. Elements that make no
    // provider are skipped; an "at" that is no internet date-time is left absent.
    [[nodiscard]] static std::optional<ModelProviders> fromJSON(const QMap<QString, JSONValue> &answer);
    // The same for any JSON value; none for anything but an object.
    [[nodiscard]] static std::optional<ModelProviders> fromJSON(const JSONValue &answer);

    [[nodiscard]] const QList<ModelProvider> &providers() const { return m_providers; }
    [[nodiscard]] const std::optional<QDateTime> &at() const { return m_at; }

    // The list holds at least one provider.
    [[nodiscard]] bool usable() const { return !m_providers.isEmpty(); }
    // The first provider of exactly that id.
    [[nodiscard]] std::optional<ModelProvider> provider(const QString &id) const;
    // The providers whose id or name holds the typed text (trimmed of spaces and tabs, any
    // letter case), in list order; all of them for empty text.
    [[nodiscard]] QList<ModelProvider> matching(const QString &text) const;

    // ---- OpenCode model values: the provider id, "/", and the provider's model name ----------

    // The text before the first "/"; none when there is no "/" or it comes first.
    [[nodiscard]] static std::optional<QString> providerOf(const QString &model);
    // The model value of a provider's model; a model that already starts with the provider
    // and "/" stays as it is.
    [[nodiscard]] static QString compose(const QString &provider, const QString &model);

    // ---- Words --------------------------------------------------------------------------------

    // "1 model", "12 models".
    [[nodiscard]] static QString countWords(qint64 count);
    // A context window in tokens: "950", "200K", "1M", "1.5M".
    [[nodiscard]] static QString contextWords(qint64 tokens);
    // "Free", or "$3 / $15 per M".
    [[nodiscard]] static QString costWords(const ModelCost &cost);
    // The context words and the cost words a model row shows, joined by " · "; none when the
    // model has neither.
    [[nodiscard]] static std::optional<QString> facts(const RuntimeModel &model);

    // ---- Keys ---------------------------------------------------------------------------------

    // The API-key choice of a supported provider whose first key variable is a plain upper-case
    // environment name of 3 to 64 characters; none otherwise.
    [[nodiscard]] static std::optional<ConnectKeyOption> keyOption(const ModelProvider &provider);
    // "Add your OpenAI key" for a supported provider that has no key yet and offers a key
    // choice; none otherwise.
    [[nodiscard]] static std::optional<QString> keyAsk(const ModelProvider &provider);

    friend bool operator==(const ModelProviders &, const ModelProviders &) = default;

private:
    QList<ModelProvider> m_providers;
    std::optional<QDateTime> m_at;
};

} // namespace quenby
