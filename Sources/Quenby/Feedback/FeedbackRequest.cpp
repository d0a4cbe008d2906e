/*
 * Turns a feedback report into the JSON object of its upload, with the application's facts nested
 * under "app".
 */
#include "FeedbackRequest.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {

QString feedbackKindText(FeedbackKind kind)
{
    // Without a default label the compiler can warn when a kind is added; a value outside the enum
    // ends as "problem".
    switch (kind) {
    case FeedbackKind::feature:
        return u"feature"_s;
    case FeedbackKind::problem:
        break;
    }
    return u"problem"_s;
}

QJsonObject FeedbackApp::encode() const
{
    return QJsonObject {
        { u"version"_s, version },
        { u"build"_s, build },
        { u"os"_s, os },
        { u"model"_s, model },
    };
}

QJsonObject FeedbackRequest::encode() const
{
    QJsonObject object {
        { u"kind"_s, feedbackKindText(kind) },
        { u"message"_s, message },
        { u"app"_s, app.encode() },
    };
    if (diagnostics)
        object.insert(u"diagnostics"_s, *diagnostics);
    return object;
}

} // namespace quenby
