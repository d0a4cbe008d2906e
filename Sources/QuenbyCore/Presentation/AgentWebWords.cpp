#include "AgentWebWords.h"

#include <QUrl>

using namespace Qt::Literals::StringLiterals;

namespace quenby::AgentWebWords {

QString openHelp(const std::optional<QUrl> &url)
{
    // An empty address is no page either: the button would open nothing.
    if (!url || url->isEmpty())
        return u"Open a page first"_s;
    return u"Open "_s + url->toString(QUrl::FullyEncoded) + u" in your browser"_s;
}

} // namespace quenby::AgentWebWords
