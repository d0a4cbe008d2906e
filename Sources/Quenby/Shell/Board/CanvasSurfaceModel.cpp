/*
 * Keeps the destructor of the canvas surface model, defaulted, in a source file of its own.
 */
#include "Shell/Board/CanvasSurfaceModel.h"

namespace quenby {

CanvasSurfaceModel::~CanvasSurfaceModel() = default;

} // namespace quenby
