#pragma once

#include "Feedback/FeedbackApp.h"
#include "Feedback/FeedbackKind.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace quenby {

struct FeedbackDiagnostics;

// One feedback report as it is uploaded. Made only through its constructor, which applies the
// report's rules; building one never fails.
class FeedbackRequest
{
public:
    // Most Unicode scalar values a message keeps.
    static constexpr qsizetype messageLimit = 5000;

    // The message is trimmed of white space and line breaks at both ends (Unicode's space
    // separators, U+0009 to U+000D and U+0085) and cut after its first 5,000 scalar values,
    // which may split a character made of several. Diagnostics go only with a problem report:
    // their JSON, gzip-compressed, as padded base64 text. Given with a feature request they
    // are dropped.
    FeedbackRequest(FeedbackKind kind, const QString &message, FeedbackApp app,
        const std::optional<FeedbackDiagnostics> &diagnostics);

    [[nodiscard]] FeedbackKind kind() const { return m_kind; }
    [[nodiscard]] const QString &message() const { return m_message; }
    [[nodiscard]] const FeedbackApp &app() const { return m_app; }
    // Base64 of the gzip member holding the diagnostics JSON.
    [[nodiscard]] const std::optional<QString> &diagnostics() const { return m_diagnostics; }

    // {"kind", "message", "app": {"version", "build", "os", "model"}, "diagnostics"}; the
    // diagnostics only when present.
    [[nodiscard]] QJsonObject encode() const;

    // `message` trimmed by the report's rule, before the cut.
    [[nodiscard]] static QString trimmed(const QString &message);
    // The first `count` Unicode scalar values of `text`; a lone surrogate counts as one.
    [[nodiscard]] static QString firstScalars(const QString &text, qsizetype count);

    friend bool operator==(const FeedbackRequest &, const FeedbackRequest &) = default;

private:
    FeedbackKind m_kind;
    QString m_message;
    FeedbackApp m_app;
    std::optional<QString> m_diagnostics;
};

} // namespace quenby
