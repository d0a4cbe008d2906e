/*
 * Builds the earlier-messages label, capping its number at one step, so 50 hidden items give "Show
 * 20 earlier messages".
 */
#include "ChatWindow.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby::ChatWindow {

QString words(int earlier)
{
    if (earlier == 1)
        return u"Show 1 earlier message"_s;
    return u"Show "_s + QString::number(std::min(earlier, step)) + u" earlier messages"_s;
}

} // namespace quenby::ChatWindow
