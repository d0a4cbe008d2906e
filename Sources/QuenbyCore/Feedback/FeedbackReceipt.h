#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

namespace quenby {

// The platform's answer to an uploaded report: the reference the person can quote.
struct FeedbackReceipt
{
    QString reference;

    // Throws DecodingError when "reference" is missing or not text.
    [[nodiscard]] static FeedbackReceipt decode(const QJsonObject &object);
    // The same from a reply body; a body that is not a JSON object fails too.
    [[nodiscard]] static FeedbackReceipt decode(const QByteArray &json);

    friend bool operator==(const FeedbackReceipt &, const FeedbackReceipt &) = default;
};

} // namespace quenby
