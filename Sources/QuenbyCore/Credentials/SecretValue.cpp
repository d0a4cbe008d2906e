#include "SecretValue.h"

#include "Support/TextRules.h"

#include <algorithm>

namespace quenby::SecretValue {

QString oneLine(const QString &text)
{
    // Every scalar of the set lies in the first plane, so one UTF-16 unit is one scalar.
    if (std::none_of(text.cbegin(), text.cend(), TextRules::isLineBreak))
        return text;
    QString joined = text;
    joined.removeIf(TextRules::isLineBreak);
    return joined;
}

} // namespace quenby::SecretValue
