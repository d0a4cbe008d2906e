#pragma once

#include <QHashFunctions>
#include <QList>
#include <QString>

#include <optional>

namespace quenby {

// A spoken language a dictation can ask the service for, or automatic detection. Stored and
// sent by its language tag; the label is what the picker shows. Two languages are the same
// when their tags are: the label takes no part.
class DictationLanguage
{
public:
    // No fixed language: the service detects it.
    [[nodiscard]] static DictationLanguage automatic();
    // Automatic first, then every language by its label's alphabetical order.
    [[nodiscard]] static const QList<DictationLanguage> &allCases();
    // The listed language of exactly this tag (letter case counts); the bare "en" reads as
    // "en-US" and "es" as "es-419". None for anything else; the caller then uses automatic.
    [[nodiscard]] static std::optional<DictationLanguage> fromRaw(const QString &raw);

    [[nodiscard]] const QString &rawValue() const { return m_raw; }
    [[nodiscard]] const QString &label() const { return m_label; }

    bool operator==(const DictationLanguage &other) const { return m_raw == other.m_raw; }

private:
    DictationLanguage(QString raw, QString label);

    QString m_raw;
    QString m_label;
};

[[nodiscard]] inline size_t qHash(const DictationLanguage &language, size_t seed = 0)
{
    return qHash(language.rawValue(), seed);
}

} // namespace quenby
