#include "FeedbackRequest.h"

#include "Feedback/FeedbackDiagnostics.h"
#include "Support/Gzip.h"
#include "Support/TextRules.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {

FeedbackRequest::FeedbackRequest(
    FeedbackKind kind, const QString &message, FeedbackApp app, const std::optional<FeedbackDiagnostics> &diagnostics)
    : m_kind(kind)
    , m_message(firstScalars(trimmed(message), messageLimit))
    , m_app(std::move(app))
{
    if (kind == FeedbackKind::problem && diagnostics)
        m_diagnostics = QString::fromLatin1(Gzip::compress(diagnostics->json()).toBase64());
}

QString FeedbackRequest::trimmed(const QString &message)
{
    // Tab and the space separators, and LF, VT, FF, CR, NEL, LS and PS: the white space and
    // line breaks of Unicode's Z category and U+0009 to U+000D and U+0085, all in the first
    // plane.
    return TextRules::trimmedWhiteSpace(message).toString();
}

QString FeedbackRequest::firstScalars(const QString &text, qsizetype count)
{
    qsizetype at = 0;
    for (qsizetype taken = 0; taken < count && at < text.size(); ++taken) {
        const bool pair = text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate();
        at += pair ? 2 : 1;
    }
    return text.first(at);
}

QJsonObject FeedbackRequest::encode() const
{
    QJsonObject object {
        { u"kind"_s, feedbackKindText(m_kind) },
        { u"message"_s, m_message },
        { u"app"_s, m_app.encode() },
    };
    if (m_diagnostics)
        object.insert(u"diagnostics"_s, *m_diagnostics);
    return object;
}

} // namespace quenby
