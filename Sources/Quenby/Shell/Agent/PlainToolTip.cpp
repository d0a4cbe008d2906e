/*
 * Returns text as it is unless Qt might read it as markup, which is escaped into one paragraph.
 */
#include "Shell/Agent/PlainToolTip.h"

#include <QTextDocument>

using namespace Qt::Literals::StringLiterals;

namespace quenby::PlainToolTip {

QString of(const QString &text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    return u"<p style=\"white-space:pre-wrap\">"_s + text.toHtmlEscaped() + u"</p>"_s;
}

} // namespace quenby::PlainToolTip
