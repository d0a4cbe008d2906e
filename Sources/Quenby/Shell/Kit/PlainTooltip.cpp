#include "Shell/Kit/PlainTooltip.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby::PlainTooltip {

QString of(const QString &text)
{
    if (text.isEmpty())
        return text;
    return u"<p style=\"white-space:pre-wrap\">"_s + text.toHtmlEscaped() + u"</p>"_s;
}

} // namespace quenby::PlainTooltip
