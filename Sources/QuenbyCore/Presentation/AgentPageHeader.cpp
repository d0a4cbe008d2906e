/*
 * Joins the fixed words of the page header with the board, page or runtime name, falling back to
 * general wording when the board is not known.
 */
#include "AgentPageHeader.h"

#include "Platform/PlatformWords.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby::AgentPageHeader {

QString back(const std::optional<QString> &board)
{
    return u"Back to "_s + board.value_or(u"the board"_s);
}

QString backToPage(const QString &page)
{
    return u"Back to "_s + page;
}

QString subtitle(const QString &runtime, const std::optional<QString> &board)
{
    const QString name = PlatformWords::runtime(runtime);
    // Returns before the board is dereferenced, leaving the runtime's name alone.
    if (!board)
        return name;
    return name + u" · on "_s + *board;
}

} // namespace quenby::AgentPageHeader
