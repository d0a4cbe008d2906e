#pragma once

#include <QString>
#include <QStringView>

#include <optional>

class QJsonValue;

namespace quenby {

// What a feedback report is about: something that went wrong (the only kind that carries
// diagnostics) or a wish for the application.
enum class FeedbackKind { problem, feature };

// "problem" or "feature", as the report names the kind.
[[nodiscard]] QString feedbackKindText(FeedbackKind kind);

// The kind whose text is exactly `text`; none for anything else.
[[nodiscard]] std::optional<FeedbackKind> feedbackKindFromText(QStringView text);

// The kind a JSON text names; throws DecodingError (at `path`) for anything but the two texts.
[[nodiscard]] FeedbackKind decodeFeedbackKind(const QJsonValue &value, const QString &path);

} // namespace quenby
