/*
 * Maps each failure kind to a log code and a sentence for people through one fixed table. Both
 * lookups go through wordsFor(), so a code and its sentence come from the same row.
 */
#include "AccountError.h"

#include <QList>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

struct KindWords
{
    AccountError::Kind kind;
    QString code;
    QString sentence;
};

// One row per case: the stable code for logs and the sentence people see.
const QList<KindWords> &words()
{
    // Built on first use and kept until the program ends, which lets wordsFor() return references
    // into it. Row order matters in one place: the fallback takes index 2, the InvalidResponse
    // row, so a row inserted above it would change the fallback.
    static const QList<KindWords> table {
        { AccountError::Kind::Unavailable, u"unavailable"_s, u"Account sign-in isn\u2019t available in this build."_s },
        { AccountError::Kind::InvalidCallback, u"invalid_callback"_s,
            u"Sign-in could not be verified. Please start again."_s },
        { AccountError::Kind::InvalidResponse, u"invalid_response"_s,
            u"Larkwell could not complete sign-in. Please try again."_s },
        { AccountError::Kind::Expired, u"expired"_s, u"Your session expired. Please sign in again."_s },
        { AccountError::Kind::Temporary, u"temporary"_s,
            u"Larkwell could not reach your account. It will try again."_s },
        { AccountError::Kind::Keychain, u"keychain"_s,
            u"Larkwell could not securely save your session. Please try again."_s },
        { AccountError::Kind::Rejected, u"rejected"_s, u"Sign-in could not be completed. Please try again."_s },
    };
    return table;
}

const KindWords &wordsFor(AccountError::Kind kind)
{
    for (const KindWords &row : words()) {
        if (row.kind == kind)
            return row;
    }
    // Every case has a row; an out-of-range value reads as the generic failure.
    return words().at(2);
}

} // namespace

AccountError::AccountError(Kind kind)
    : m_kind(kind)
{ }

QString AccountError::code() const
{
    return wordsFor(m_kind).code;
}

QString AccountError::userText() const
{
    // Goes through the static function, so an error object and a bare kind give the same words.
    return sentence(m_kind);
}

QString AccountError::sentence(Kind kind)
{
    return wordsFor(kind).sentence;
}

} // namespace quenby
