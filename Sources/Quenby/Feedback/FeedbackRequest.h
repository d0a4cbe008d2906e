#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace quenby {

// What a feedback report is about.
enum class FeedbackKind { problem, feature };

// "problem" or "feature", as the upload names the kind.
[[nodiscard]] QString feedbackKindText(FeedbackKind kind);

// The copy of the application a report comes from.
struct FeedbackApp
{
    QString version;
    QString build;
    QString os;
    QString model;

    [[nodiscard]] QJsonObject encode() const;

    friend bool operator==(const FeedbackApp &, const FeedbackApp &) = default;
};

// One feedback report, as uploaded.
struct FeedbackRequest
{
    FeedbackKind kind = FeedbackKind::problem;
    QString message;
    FeedbackApp app;
    std::optional<QString> diagnostics;

    // {"kind", "message", "app": {"version", "build", "os", "model"}, "diagnostics"}; the
    // diagnostics only when present.
    [[nodiscard]] QJsonObject encode() const;

    friend bool operator==(const FeedbackRequest &, const FeedbackRequest &) = default;
};

} // namespace quenby
