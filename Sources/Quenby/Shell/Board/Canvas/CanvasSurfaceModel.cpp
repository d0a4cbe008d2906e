/*
 * Defines the model interface's virtual destructor out of line, in one translation unit.
 */
#include "Shell/Board/Canvas/CanvasSurfaceModel.h"

namespace quenby {

CanvasSurfaceModel::~CanvasSurfaceModel() = default;

} // namespace quenby
