/*
 * Maps the kinds of feedback to their texts and back; both directions use feedbackKindText, so the
 * words stand in one place.
 */
#include "FeedbackKind.h"

#include "Support/DecodingError.h"
#include "Support/JsonRead.h"

#include <QJsonValue>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

QString feedbackKindText(FeedbackKind kind)
{
    switch (kind) {
    case FeedbackKind::feature:
        return u"feature"_s;
    case FeedbackKind::problem:
        break;
    }
    // Outside the switch, so that every path returns a text.
    return u"problem"_s;
}

std::optional<FeedbackKind> feedbackKindFromText(QStringView text)
{
    // A new kind must be added to this list as well, or its text is not recognised. The comparison
    // is case-sensitive: "Problem" gives none.
    for (const FeedbackKind kind : { FeedbackKind::problem, FeedbackKind::feature }) {
        if (text == feedbackKindText(kind))
            return kind;
    }
    return std::nullopt;
}

FeedbackKind decodeFeedbackKind(const QJsonValue &value, const QString &path)
{
    const QString text = JsonRead::string(value, path);
    if (const std::optional<FeedbackKind> kind = feedbackKindFromText(text))
        return *kind;
    throw DecodingError(path, u"not a feedback kind"_s);
}

} // namespace quenby
