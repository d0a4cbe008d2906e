#pragma once

#include <QJsonObject>
#include <QString>

namespace quenby {

// The four facts of the copy of the application a report comes from.
struct FeedbackApp
{
    // Limits in characters as a person sees them (grapheme clusters).
    static constexpr qsizetype versionLimit = 32;
    static constexpr qsizetype buildLimit = 32;
    static constexpr qsizetype osLimit = 64;
    static constexpr qsizetype modelLimit = 64;

    QString version;
    QString build;
    QString os;
    QString model;

    FeedbackApp() = default;
    // Keeps the first 32, 32, 64 and 64 characters of the four texts.
    FeedbackApp(const QString &version, const QString &build, const QString &os, const QString &model);

    // All four keys, empty texts included.
    [[nodiscard]] QJsonObject encode() const;
    // Stores what it reads, without the limits; throws DecodingError when a key is missing or
    // not text.
    [[nodiscard]] static FeedbackApp decode(const QJsonObject &object);

    friend bool operator==(const FeedbackApp &, const FeedbackApp &) = default;
};

} // namespace quenby
