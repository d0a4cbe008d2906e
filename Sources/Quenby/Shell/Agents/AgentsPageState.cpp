#include "AgentsPageState.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {

QStringList AgentsPageState::filterKey() const
{
    QString board;
    switch (boardFilter.value) {
    case AgentsPage::BoardFilter::Case::any:
        board = u"any"_s;
        break;
    case AgentsPage::BoardFilter::Case::none:
        board = u"none"_s;
        break;
    case AgentsPage::BoardFilter::Case::board:
        // Board ids never start with a colon, so no id reads as "any" or "none".
        board = u":"_s + boardFilter.id;
        break;
    }
    return { AgentsPage::raw(tab), AgentsPage::raw(pill), AgentsPage::raw(place), board, AgentsPage::raw(sort),
        AgentsPage::raw(endedSort), search };
}

} // namespace quenby
