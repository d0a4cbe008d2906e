/*
 * Gives the destructor its one out-of-line definition, with default behaviour.
 */
#include "Shell/Chat/ChatDictation.h"

namespace quenby {

ChatDictation::~ChatDictation() = default;

} // namespace quenby
