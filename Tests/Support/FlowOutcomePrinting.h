#pragma once

#include "Agentd/DisconnectOutcome.h"
#include "Agentd/PairingOutcome.h"

#include <ostream>

// How a failed expectation shows the flows' outcomes.
namespace quenby {

inline void PrintTo(const PairingOutcome &outcome, std::ostream *out)
{
    *out << outcome.description().toStdString();
}

inline void PrintTo(const DisconnectOutcome &outcome, std::ostream *out)
{
    *out << outcome.description().toStdString();
}

} // namespace quenby
