/*
 * Turns each failure kind of the dictation library into a fixed code string and the sentence shown
 * to a person. Both texts are chosen by the stored kind alone, except for a refusal, where the
 * HTTP status picks the sentence. The object holds no text of its own, so equal kinds and statuses
 * give equal texts.
 */
#include "DictationClientError.h"

namespace quenby {

// Leaves the status empty, even for `rejected`; such an error takes the general sentence in
// `userText`.
DictationClientError::DictationClientError(Kind kind)
    : DictationClientError(kind, std::nullopt)
{
}

DictationClientError::DictationClientError(Kind kind, std::optional<int> status)
    : m_kind(kind)
    , m_status(status)
{
}

// The one way for outside code to attach a status, since the two-argument constructor is private.
// The number is stored as given, with no range check.
DictationClientError DictationClientError::rejected(int status)
{
    return DictationClientError(Kind::rejected, status);
}

QString DictationClientError::code() const
{
    // No default label, so a compiler that checks enum switches can point out a kind added without
    // its code.
    switch (m_kind) {
    case Kind::rejected:
        return QStringLiteral("rejected");
    case Kind::endpoint:
        return QStringLiteral("endpoint");
    case Kind::credentials:
        return QStringLiteral("credentials");
    case Kind::allowance:
        return QStringLiteral("allowance");
    case Kind::unavailable:
        return QStringLiteral("unavailable");
    case Kind::response:
        return QStringLiteral("response");
    case Kind::timeout:
        return QStringLiteral("timeout");
    case Kind::overflow:
        return QStringLiteral("overflow");
    case Kind::limit:
        return QStringLiteral("limit");
    }
    return {};
}

QString DictationClientError::userText() const
{
    switch (m_kind) {
    case Kind::rejected:
        // A missing status reads as 0 and lands in the default, as do statuses not listed: 429
        // gives the "busy" sentence, 500 the general one.
        switch (m_status.value_or(0)) {
        case 401:
        case 403:
            return QStringLiteral("Check your sign-in or custom connection in Dictation settings.");
        case 402:
            return QStringLiteral("Your cloud dictation allowance is unavailable. Check your subscription.");
        case 404:
            return QStringLiteral("Hosted dictation is not available on this server yet.");
        case 413:
            return QStringLiteral("Dictation is limited to five minutes.");
        case 429:
            return QStringLiteral("Dictation is busy. Try again shortly.");
        default:
            return QStringLiteral("Transcription is unavailable. Try dictating again.");
        }
    case Kind::endpoint:
        return QStringLiteral("Use an HTTPS backend address, or HTTP on localhost for development.");
    case Kind::credentials:
        return QStringLiteral("Connect dictation in Settings → Dictation.");
    case Kind::allowance:
        return QStringLiteral("Your dictation allowance has been reached. Check your subscription. Confirmed text is preserved.");
    case Kind::unavailable:
        return QStringLiteral("Cannot reach dictation. Check your connection and the backend in Dictation settings.");
    case Kind::response:
        return QStringLiteral("Dictation was interrupted before it could finish. Your confirmed text is preserved.");
    case Kind::timeout:
        return QStringLiteral("Dictation took too long to respond. Your confirmed text is preserved.");
    case Kind::overflow:
        return QStringLiteral("The connection could not keep up with dictation. Your confirmed text is preserved.");
    case Kind::limit:
        return QStringLiteral("Dictation is limited to five minutes.");
    }
    return {};
}

} // namespace quenby
