#pragma once

#include "Cloud/CloudHTTPClient.h"

#include <QUuid>

namespace quenby {

// What one run of the command-line tool is signed in as, made once by the sign-in and handed
// to every verb: the platform client (its token source is the signed-in account's current
// access token) and this installation's device identifier.
struct CloudCommandAccount
{
    CloudHTTPClient client;
    QUuid device;
};

} // namespace quenby
