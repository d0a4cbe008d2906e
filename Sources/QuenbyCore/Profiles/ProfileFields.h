#pragma once

#include "Profiles/ProfileDraft.h"

#include <QString>

#include <optional>

namespace quenby {

enum class ProfileEditorMode;

// The runtime, model, instructions and environment of a profile draft as the editor's
// runtime and instructions sections show them. Reads say what the draft holds itself and
// what its parents give; writes keep an own value only where it differs from that.
namespace ProfileFields {

using InheritedValue = ProfileDraft::InheritedValue;

[[nodiscard]] const ProfileDraft::Path &instructionsPath();
[[nodiscard]] const ProfileDraft::Path &environmentPath();

// "instructions" → "system": the own text, and the text and name of the nearest parent
// that has one as a string.
[[nodiscard]] InheritedValue instructionsField(const ProfileDraft &draft);
// "environment", read the same way.
[[nodiscard]] InheritedValue environmentField(const ProfileDraft &draft);
// The model as "provider/model": the parents' "model" objects merged key by key, the nearer
// parent winning, and named after the nearest parent that sets "model" → "model".
[[nodiscard]] InheritedValue modelField(const ProfileDraft &draft);

// Stores typed model text, trimmed of spaces and tabs. Blank text, or what the parents give
// already, leaves the draft without a model of its own.
void setModel(ProfileDraft &draft, const QString &text);
// Stores the text as typed; the parents' text itself clears the own instructions.
void setInstructions(ProfileDraft &draft, const QString &text);
// The note under an agent's instructions while the profile gives some; none otherwise.
[[nodiscard]] std::optional<QString> instructionsHelp(const ProfileDraft &draft, ProfileEditorMode mode);

// Switches the draft's own runtime type. The model chosen under the old type is remembered
// in `modelsByRuntime`, the model and runtime version are dropped, and the model last chosen
// under the new type comes back. Nothing changes when the draft already has this type.
void applyRuntime(ProfileDraft &draft, const QString &type);

} // namespace ProfileFields

} // namespace quenby
