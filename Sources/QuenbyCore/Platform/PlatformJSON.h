#pragma once

#include "Platform/PlatformDocument.h"

#include <QString>

#include <optional>

namespace quenby {

// A profile document as text and back, for the profile editor's raw JSON view.
namespace PlatformJSON {

// The document's object, indented, keys sorted, "/" not escaped. Never fails.
[[nodiscard]] QString text(const PlatformDocument &document);

// The text read as one JSON value; none unless it is JSON whose top value is an object.
[[nodiscard]] std::optional<PlatformDocument> document(const QString &text);

} // namespace PlatformJSON
} // namespace quenby
