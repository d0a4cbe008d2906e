#pragma once

#include "Platform/PlatformDocument.h"
#include "Profiles/TeamToolsState.h"

#include <QList>
#include <QString>

#include <optional>

namespace quenby {

// The profile editor's draft: the document being edited and the documents of its parent
// chain, nearest parent first, which decide what the draft inherits.
struct ProfileDraft
{
    using TeamToolsState = quenby::TeamToolsState;

    PlatformDocument document;

    ProfileDraft() = default;
    explicit ProfileDraft(PlatformDocument document, QList<PlatformDocument> ancestors = {});
    // The draft of `document` with its parent chain found among `all`.
    [[nodiscard]] static ProfileDraft editing(PlatformDocument document, const QList<PlatformDocument> &all);

    // The parent chain, nearest parent first.
    [[nodiscard]] const QList<PlatformDocument> &ancestors() const { return m_ancestors; }

    // Whether the profile, with what it inherits, grants all the team tools, and which parent
    // it inherits them from when it lists none itself.
    [[nodiscard]] TeamToolsState teamTools() const;
    // Replaces the document's own tool list, whatever it held, with the shortest one that
    // gives the wanted state over what the parents grant: nothing when they already agree,
    // else the seven names to switch on, or a "-" entry for each tool the parents grant to
    // switch off.
    void setTeamTools(bool on);

    // The provider a runtime's models come from when nothing else names one: "openai" for
    // "codex", "anthropic" for "claude-code", none otherwise.
    [[nodiscard]] static std::optional<QString> defaultProvider(const std::optional<QString> &runtimeType);

    // The profiles `profile` inherits from, nearest first: the document of `all` whose "id"
    // equals its "extends", then that one's parent, and so on. Stops at a document without
    // "extends", at a parent that is not in `all`, and at one already met (the profile itself
    // included), so a cycle ends the chain instead of looping.
    [[nodiscard]] static QList<PlatformDocument> ancestors(
        const PlatformDocument &profile, const QList<PlatformDocument> &all);

    friend bool operator==(const ProfileDraft &, const ProfileDraft &) = default;

private:
    // The parents' own tool lists, farthest parent first.
    [[nodiscard]] QList<QStringList> parentToolLists() const;

    QList<PlatformDocument> m_ancestors;
};

} // namespace quenby
