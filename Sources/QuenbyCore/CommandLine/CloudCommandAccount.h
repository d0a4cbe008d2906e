#pragma once

#include "Cloud/CloudHTTPClient.h"
#include "Pods/CloudSSHIdentity.h"

#include <QUuid>

namespace quenby {

// What one run of the command-line tool is signed in as, made once by the sign-in and handed
// to every verb: the platform client (its token source is the signed-in account's current
// access token), this installation's device identifier and the ssh identity of the older pod
// model (kept, not used: the verbs and the terminal bridge use the client alone).
struct CloudCommandAccount
{
    CloudHTTPClient client;
    QUuid device;
    CloudSSHIdentity identity;
};

} // namespace quenby
