#pragma once

#include "Support/JSONValue.h"

#include <QString>

namespace quenby {

// One waiting member of a team run to start: its key in the team, the name it is shown by,
// and the request body the add-members sheet made for it.
struct RunMemberRequest
{
    QString node;
    QString name;
    JSONValue body;
};

} // namespace quenby
