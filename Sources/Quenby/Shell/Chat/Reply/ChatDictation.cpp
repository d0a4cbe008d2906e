#include "Shell/Chat/Reply/ChatDictation.h"

namespace quenby {

ChatDictation::~ChatDictation() = default;

} // namespace quenby
