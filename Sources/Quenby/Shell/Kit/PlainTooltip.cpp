#include "Shell/Kit/PlainTooltip.h"

#include "Support/TextRules.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby::PlainTooltip {

QString of(const QString &text)
{
    if (text.isEmpty())
        return text;
    // Each character kept within the marks and units the rule allows: the tooltip lays out
    // whatever it is given, and a letter carrying thousands of marks stalls the window.
    return u"<p style=\"white-space:pre-wrap\">"_s + TextRules::boundedCharacters(text).toHtmlEscaped() + u"</p>"_s;
}

} // namespace quenby::PlainTooltip
