#pragma once

#include "Ports/HostLookUps.h"

#include <QFuture>
#include <QHostAddress>
#include <QList>
#include <QString>

#include <memory>

namespace quenby {

// One asker's share of the process's name look-ups (a preview's policy, the previews'
// tunnels). A name server that never answers holds the thread of each look-up it was asked
// for until the resolver gives up, and a page can ask for as many fresh names as it likes: so
// an asker runs at most `running` look-ups at once, the rest of its names wait in its own line
// behind them, and past `waiting` names a look-up ends at once with no result. What one asker
// holds never delays another's.
//
// What the person asked for (an address typed or chosen) runs in a slot of its own, and past
// that goes before every name a page asked for: a page that fills its share never holds the
// person's address. An asker that no longer wants its answer cancels the future: a name still
// in line is then dropped, and asks nothing of the name server for nobody.
//
// Any thread may ask. Going, the budget ends the look-ups still in its line with no result;
// those running finish on their threads and are heard by nobody.
class LookUpBudget final
{
public:
    enum class Asker { page, person };
    // Look-ups of the person's that run at once beside the page's `running`.
    static constexpr int personRunning = 1;

    LookUpBudget(int running, int waiting, HostLookUps::Resolver resolve = {});
    ~LookUpBudget();
    LookUpBudget(const LookUpBudget &) = delete;
    LookUpBudget &operator=(const LookUpBudget &) = delete;

    // What `name` stands for; a future with no result when the line is full or the budget went.
    [[nodiscard]] QFuture<QList<QHostAddress>> lookUp(const QString &name, Asker asker = Asker::page);
    // Look-ups running or waiting now, those abandoned aside.
    [[nodiscard]] int outstanding() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace quenby
