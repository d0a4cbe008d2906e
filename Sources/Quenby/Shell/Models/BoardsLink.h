#pragma once

#include "Board/BoardsSupport.h"
#include "Cloud/CloudHTTPClient.h"

#include <QObject>

#include <QCoroTask>

namespace quenby {

struct PlatformBoard;
struct TeamRun;

// What the platform model asks of the window's boards model, which links itself to the
// platform model when it is made. The platform model holds it weakly.
class BoardsLink : public QObject
{
public:
    using QObject::QObject;

    // Reads all the account's boards with the caller's client; failures stay inside.
    [[nodiscard]] virtual QCoro::Task<void> read(CloudHTTPClient client) = 0;
    // The boards as far as known: the model's own value, so a caller may walk its boards in a
    // range-for (a copy would be gone before the loop's first step).
    [[nodiscard]] virtual const BoardsSupport &support() const = 0;
    // Puts a started team into its board's runs, when the board is listed.
    virtual void added(const TeamRun &run) = 0;
    // Puts the board in place of the listed board with its id, when there is one.
    virtual void replace(const PlatformBoard &board) = 0;
};

} // namespace quenby
