/*
 * Reads and writes the model, instructions, environment and runtime type of a draft, weighing its
 * own document against its ancestors. The reads return an own text beside the inherited text and
 * the parent it comes from, and the setters use those reads to decide whether an own value is
 * worth storing. Ancestors are ordered nearest first, so a forward search ends at the closest
 * parent, while the model merge runs backwards to let closer parents overwrite. applyRuntime
 * builds on setModel and depends on the order of its steps.
 */
#include "Profiles/ProfileFields.h"

#include "Platform/PlatformDocument.h"
#include "Presentation/AgentSettingsCopy.h"
#include "Presentation/ProfileEditorMode.h"
#include "Support/JSONValue.h"
#include "Support/TextRules.h"

#include <QList>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

const PlatformDocument::Path &profileModelObjectPath()
{
    static const PlatformDocument::Path path { u"model"_s };
    return path;
}

const PlatformDocument::Path &profileModelProviderPath()
{
    static const PlatformDocument::Path path { u"model"_s, u"provider"_s };
    return path;
}

// A value that is there but is not a string reads as none, the same as a missing one, so callers
// go on to the next parent.
std::optional<QString> profileFieldText(const PlatformDocument &document, const PlatformDocument::Path &path)
{
    const std::optional<JSONValue> found = document.value(path);
    return found ? found->string() : std::nullopt;
}

ProfileDraft::InheritedValue profileTextField(const ProfileDraft &draft, const PlatformDocument::Path &path)
{
    ProfileDraft::InheritedValue field;
    // A missing own text and an empty one both come out as an empty string here; only the
    // inherited side keeps them apart.
    field.own = profileFieldText(draft.document, path).value_or(QString());
    for (const PlatformDocument &parent : draft.ancestors()) {
        // Tests that a string is present, not that it has content: an empty string in the nearest
        // parent ends the search and hides a farther parent's text.
        if (std::optional<QString> text = profileFieldText(parent, path)) {
            field.inherited = std::move(text);
            field.from = parent.name();
            break;
        }
    }
    return field;
}

std::optional<JSONValue::Object> profileModelObject(const PlatformDocument &document)
{
    const std::optional<JSONValue> found = document.value(profileModelObjectPath());
    return found ? found->object() : std::nullopt;
}

} // namespace

namespace ProfileFields {

const ProfileDraft::Path &instructionsPath()
{
    static const ProfileDraft::Path path { u"instructions"_s, u"system"_s };
    return path;
}

const ProfileDraft::Path &environmentPath()
{
    static const ProfileDraft::Path path { u"environment"_s };
    return path;
}

InheritedValue instructionsField(const ProfileDraft &draft)
{
    return profileTextField(draft, instructionsPath());
}

InheritedValue environmentField(const ProfileDraft &draft)
{
    return profileTextField(draft, environmentPath());
}

// The inherited model can be put together from several parents. If the nearest sets only "model"
// and a farther one only "provider", the merged object holds both, and the name shown is the
// nearest one's because it has the "model" key.
InheritedValue modelField(const ProfileDraft &draft)
{
    const QList<PlatformDocument> &parents = draft.ancestors();
    JSONValue::Object merged;
    // Goes from the farthest parent to the nearest, since insert overwrites: the last writer of a
    // key must be the closest parent.
    for (auto parent = parents.crbegin(); parent != parents.crend(); ++parent) {
        if (const std::optional<JSONValue::Object> model = profileModelObject(*parent)) {
            for (auto member = model->cbegin(); member != model->cend(); ++member)
                merged.insert(member.key(), member.value());
        }
    }

    InheritedValue field;
    field.own = draft.document.modelText();
    // The merged object goes into a scratch document so that modelText() words it by the same
    // rules as the draft's own model.
    PlatformDocument mergedDocument;
    mergedDocument.set(profileModelObjectPath(), JSONValue(merged));
    if (QString text = mergedDocument.modelText(); !text.isEmpty())
        field.inherited = std::move(text);
    for (const PlatformDocument &parent : parents) {
        const std::optional<JSONValue::Object> model = profileModelObject(parent);
        if (model && model->contains(u"model"_s)) {
            field.from = parent.name();
            break;
        }
    }
    return field;
}

void setModel(ProfileDraft &draft, const QString &text)
{
    const QString trimmed
        = TextRules::trimmedBy(text, [](QChar c) { return c == u' ' || c == u'\t'; }).toString();
    // With no inherited model the comparison is false, so any non-blank text is then stored.
    if (trimmed.isEmpty() || trimmed == modelField(draft).inherited) {
        draft.document.setModel(QString());
        return;
    }
    // Text may come without a provider, so one is passed along: the nearest parent's string
    // provider, or the runtime's default when no parent has one.
    std::optional<QString> fallback;
    for (const PlatformDocument &parent : draft.ancestors()) {
        if ((fallback = profileFieldText(parent, profileModelProviderPath())))
            break;
    }
    if (!fallback)
        fallback = ProfileDraft::defaultProvider(draft.runtime());
    draft.document.setModel(trimmed, fallback);
}

void setInstructions(ProfileDraft &draft, const QString &text)
{
    const std::optional<QString> inherited = instructionsField(draft).inherited;
    // Passing an empty string is what clears the own value. Without an inherited text the
    // comparison is false and the text is stored as it is.
    draft.document.setInstructions(inherited == text ? QString() : text);
}

std::optional<QString> instructionsHelp(const ProfileDraft &draft, ProfileEditorMode mode)
{
    if (mode != ProfileEditorMode::agent)
        return std::nullopt;
    const std::optional<QString> from = instructionsField(draft).from;
    if (!from)
        return std::nullopt;
    return AgentSettingsCopy::instructionsReplace(*from);
}

void applyRuntime(ProfileDraft &draft, const QString &type)
{
    const std::optional<QString> current = draft.document.runtimeType();
    if (current == type)
        return;
    // Must run before the model is cleared below, or the old choice would be lost. A draft with no
    // own type has no key to remember it under.
    if (current)
        draft.modelsByRuntime.insert(*current, draft.document.modelText());
    draft.document.setRuntimeType(type);
    draft.document.setModel(QString());
    draft.document.set({ u"runtime"_s, u"version"_s }, std::nullopt);
    // Runs after the new type is set, because setModel may ask the draft's runtime for a default
    // provider. Going through setModel also drops a remembered model that the parents give anyway.
    if (const QString earlier = draft.modelsByRuntime.value(type); !earlier.isEmpty())
        setModel(draft, earlier);
}

} // namespace ProfileFields

} // namespace quenby
