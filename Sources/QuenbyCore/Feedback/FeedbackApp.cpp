/*
 * Carries four strings describing the app and its system to and from JSON, with encode() and
 * decode() sharing the same keys. The lengths are cut in the constructor, before anything is
 * encoded.
 */
#include "FeedbackApp.h"

#include "Support/JsonRead.h"
#include "Support/TextRules.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {

// Inside each initialiser the name means the parameter, not the member, so the cut is made from
// the caller's text.
FeedbackApp::FeedbackApp(const QString &version, const QString &build, const QString &os, const QString &model)
    : version(TextRules::firstCharacters(version, versionLimit))
    , build(TextRules::firstCharacters(build, buildLimit))
    , os(TextRules::firstCharacters(os, osLimit))
    , model(TextRules::firstCharacters(model, modelLimit))
{ }

QJsonObject FeedbackApp::encode() const
{
    return QJsonObject {
        { u"version"_s, version },
        { u"build"_s, build },
        { u"os"_s, os },
        { u"model"_s, model },
    };
}

FeedbackApp FeedbackApp::decode(const QJsonObject &object)
{
    // Starts empty and fills the fields directly, so the constructor's length limits are not
    // applied here.
    FeedbackApp app;
    app.version = JsonRead::requiredString(object, u"version"_s);
    app.build = JsonRead::requiredString(object, u"build"_s);
    app.os = JsonRead::requiredString(object, u"os"_s);
    app.model = JsonRead::requiredString(object, u"model"_s);
    return app;
}

} // namespace quenby
