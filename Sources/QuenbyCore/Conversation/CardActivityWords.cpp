/*
 * Builds the two activity phrases that hold a number; the fixed words are constants in the header.
 */
#include "Conversation/CardActivityWords.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby::CardActivityWords {

QString files(qint64 n)
{
    return QString::number(n) + u" files"_s;
}

QString context(qint64 n)
{
    return QString::number(n) + u"% context"_s;
}

} // namespace quenby::CardActivityWords
