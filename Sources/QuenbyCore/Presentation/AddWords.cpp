/*
 * Puts New or Add before the noun, which stays as given.
 */
#include "AddWords.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby::AddWords {

QString page(const QString &noun, bool makes)
{
    return (makes ? u"New "_s : u"Add "_s) + noun;
}

} // namespace quenby::AddWords
