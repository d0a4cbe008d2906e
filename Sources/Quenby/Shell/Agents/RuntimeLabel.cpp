#include "RuntimeLabel.h"

#include "Shell/Kit/RuntimeTag.h"

namespace quenby::RuntimeLabel {

RuntimeTag *make(const QString &type, QWidget *parent)
{
    // No text of its own: the tag names the runtime by its display name.
    return new RuntimeTag({ .type = type, .text = std::nullopt, .size = size }, parent);
}

} // namespace quenby::RuntimeLabel
