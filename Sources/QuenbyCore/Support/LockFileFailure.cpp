/*
 * Turns each kind of lock failure into a fixed code and a fixed sentence, both taken from the same
 * table row so they cannot disagree. The path is only stored and appears in neither text.
 */
#include "LockFileFailure.h"

#include <QStringView>

#include <array>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

// The views point at string literals, which live as long as the program, so rows can be constexpr
// and own nothing.
struct LockFileWords
{
    LockFileFailure::Kind kind;
    QStringView code;
    QStringView sentence;
};

// One row per case: the code for logs and the sentence people see.
constexpr std::array<LockFileWords, 3> kLockFileWords { {
    { LockFileFailure::Kind::notOwned, u"lock_not_owned",
        u"A file Larkwell keeps private belongs to another user. Check its ownership in Files, then retry." },
    { LockFileFailure::Kind::notRegular, u"lock_not_regular",
        u"Something other than a file is where Larkwell keeps a private file. Move it away, then retry." },
    { LockFileFailure::Kind::busy, u"lock_busy",
        u"Another copy of Larkwell is taking too long with a shared file. Try again in a moment." },
} };

const LockFileWords &lockFileWordsFor(LockFileFailure::Kind kind)
{
    for (const LockFileWords &row : kLockFileWords) {
        if (row.kind == kind)
            return row;
    }
    // A kind without a row gets the last row's words, now those of busy, so the order of the table
    // matters.
    return kLockFileWords.back();
}

} // namespace

LockFileFailure::LockFileFailure(Kind kind, QString path)
    : m_kind(kind)
    , m_path(std::move(path))
{ }

QString LockFileFailure::code() const
{
    return lockFileWordsFor(m_kind).code.toString();
}

QString LockFileFailure::userText() const
{
    return sentence(m_kind);
}

QString LockFileFailure::sentence(Kind kind)
{
    return lockFileWordsFor(kind).sentence.toString();
}

} // namespace quenby
