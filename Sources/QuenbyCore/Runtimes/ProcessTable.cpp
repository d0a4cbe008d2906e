#include "ProcessTable.h"

namespace quenby {

ProcessTable::~ProcessTable() = default;

} // namespace quenby
