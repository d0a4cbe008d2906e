#include "LarkwellFolderError.h"

#include <QStringView>

#include <array>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

struct LarkwellFolderWords
{
    LarkwellFolderError::Kind value;
    QStringView raw;
    QStringView sentence;
};

// One row per case, in the order of the cases: the code for logs and the sentence people see.
constexpr std::array<LarkwellFolderWords, 3> kLarkwellFolderWords { {
    { LarkwellFolderError::Kind::occupied, u"occupied",
        u"Larkwell needs a regular folder at ~/Larkwell. Move the file or link using that name, then retry." },
    { LarkwellFolderError::Kind::notOwned, u"not_owned",
        u"The folder at ~/Larkwell belongs to another user. Check its ownership in Files, then retry." },
    { LarkwellFolderError::Kind::unavailable, u"unavailable",
        u"Larkwell couldn\u2019t access ~/Larkwell. Check available storage and the folder\u2019s permissions, "
        u"then retry." },
} };

const LarkwellFolderWords &larkwellFolderWordsFor(LarkwellFolderError::Kind kind)
{
    for (const LarkwellFolderWords &row : kLarkwellFolderWords) {
        if (row.value == kind)
            return row;
    }
    // Every case has a row; a value outside the cases reads as the folder being unusable.
    return kLarkwellFolderWords.back();
}

} // namespace

LarkwellFolderError::LarkwellFolderError(Kind kind)
    : m_kind(kind)
{ }

QString LarkwellFolderError::code() const
{
    return larkwellFolderWordsFor(m_kind).raw.toString();
}

QString LarkwellFolderError::userText() const
{
    return errorDescription(m_kind);
}

QString LarkwellFolderError::errorDescription(Kind kind)
{
    return larkwellFolderWordsFor(kind).sentence.toString();
}

} // namespace quenby
