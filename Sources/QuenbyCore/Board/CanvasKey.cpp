#include "CanvasKey.h"

namespace quenby {

CanvasKey::CanvasKey(const QString &name, Modifiers modifiers)
    : m_name(name.toLower())
    , m_modifiers(modifiers)
{
}

} // namespace quenby
