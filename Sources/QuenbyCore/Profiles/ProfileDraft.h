#pragma once

#include "Platform/PlatformDecision.h"
#include "Platform/PlatformDocument.h"
#include "Platform/PlatformTool.h"
#include "Presentation/DeleteWords.h"
#include "Profiles/ProfileReviewer.h"
#include "Profiles/TeamToolsState.h"
#include "Support/JSONValue.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <optional>
#include <utility>

namespace quenby {

struct PlatformEnvironmentIssue;
struct PlatformRuntime;
struct StartupProblem;
struct StartupRow;
struct StartupRunAs;

// The profile editor's model of one profile document with its parent chain.
//
// Every read resolves the same way: the draft's own value, else the nearest parent that sets
// it, else the platform default. Every write keeps a value only where it differs from what
// the draft would otherwise inherit, so a saved profile holds its own overrides and nothing
// more. The draft is a plain value: it never reads or sends anything itself.
struct ProfileDraft
{
    using TeamToolsState = quenby::TeamToolsState;
    using Path = PlatformDocument::Path;

    // One text setting as the editor shows it.
    struct InheritedValue
    {
        // The draft's own value; empty when it has none.
        QString own;
        // What a parent gives, if any.
        std::optional<QString> inherited;
        // The display name of that parent.
        std::optional<QString> from;

        // The own value, else the inherited one, else empty.
        [[nodiscard]] QString shown() const;
        // "from" and the parent's name while the value is inherited; nothing otherwise.
        [[nodiscard]] std::optional<QString> caption() const;

        friend bool operator==(const InheritedValue &, const InheritedValue &) = default;
    };

    // ---- Tools and permissions ----

    // The effective decision on one tool.
    struct ToolRow
    {
        PlatformTool tool = PlatformTool::read;
        PlatformDecision decision = PlatformDecision::allow;
        // Nothing in the chain decides: the platform default applies.
        bool isDefault = false;
        // The name of the parent that gives the decision.
        std::optional<QString> inherited;

        friend bool operator==(const ToolRow &, const ToolRow &) = default;
    };

    // Whether the agent may act as root on its own machine.
    struct RootAccess
    {
        bool on = true;
        std::optional<QString> inherited;

        friend bool operator==(const RootAccess &, const RootAccess &) = default;
    };

    // The decision on commands on the computer the agent runs on, outside its machine.
    struct DeviceCommands
    {
        PlatformDecision decision = PlatformDecision::allow;
        bool isDefault = false;
        std::optional<QString> inherited;

        friend bool operator==(const DeviceCommands &, const DeviceCommands &) = default;
    };

    // Whether the runtime's own sandbox is on.
    struct RuntimeSandbox
    {
        bool on = false;
        std::optional<QString> inherited;

        friend bool operator==(const RuntimeSandbox &, const RuntimeSandbox &) = default;
    };

    // Whether the runtime's own reviewer decides instead of asking the person.
    struct AutoReview
    {
        bool on = false;
        std::optional<QString> inherited;

        friend bool operator==(const AutoReview &, const AutoReview &) = default;
    };

    using Reviewer = ProfileReviewer;
    // Why auto review is not in effect: the sandbox keeps the runtime read-only, or
    // something still asks the person.
    enum class ReviewWait { readOnly, asks };

    // The longest own start-up text, in UTF-16 code units.
    static constexpr qsizetype setupLimit = 20000;

    // The working copy; every edit changes it.
    PlatformDocument document;
    // The document as opened or as last saved; only change detection reads it.
    PlatformDocument original;
    // The platform's version of the saved document; none for one never saved.
    std::optional<qint64> version;
    // The model text last chosen under each runtime type in this draft.
    QMap<QString, QString> modelsByRuntime;

    ProfileDraft() = default;
    // A draft that was never saved.
    explicit ProfileDraft(PlatformDocument document, QList<PlatformDocument> ancestors = {});
    ProfileDraft(PlatformDocument document, std::optional<qint64> version, QList<PlatformDocument> ancestors);
    // The draft of `document`, saved at `version` (none for a new one), with its parent chain
    // found among `all`.
    [[nodiscard]] static ProfileDraft editing(
        PlatformDocument document, const QList<PlatformDocument> &all, std::optional<qint64> version = std::nullopt);

    // The parent chain, nearest parent first, fixed when the draft was made.
    [[nodiscard]] const QList<PlatformDocument> &ancestors() const { return m_ancestors; }

    // The profiles `profile` inherits from, nearest first: the document of `all` whose "id"
    // equals its "extends" (a document without a text "id" counts as ""), then that one's
    // parent, and so on. Stops at a document without "extends", at a parent that is not in
    // `all`, and at one already met (the profile itself included), so a cycle ends the chain
    // instead of looping.
    [[nodiscard]] static QList<PlatformDocument> ancestors(
        const PlatformDocument &profile, const QList<PlatformDocument> &all);

    // The own value at the path, of whatever type; else the value of the nearest parent that
    // has one there; else none. Defaults are the callers'.
    [[nodiscard]] std::optional<JSONValue> value(const Path &path) const;
    // Stores `value` at the path, or removes the own value when it equals what the nearest
    // parent has there (`platformDefault` when no parent has one).
    void set(const Path &path, const JSONValue &value, const JSONValue &platformDefault);
    // A direct change of the working copy.
    template<typename Change> void edit(Change &&change) { std::forward<Change>(change)(document); }

    // The effective "runtime" → "type".
    [[nodiscard]] std::optional<QString> runtime() const;
    // No runtime anywhere in the chain: the profile only serves as a parent.
    [[nodiscard]] bool isAbstract() const { return !runtime(); }
    // Edited since opened or saved, or never saved at all.
    [[nodiscard]] bool changed() const { return document != original || !version; }

    // How far the own start-up text runs over setupLimit; none within it.
    [[nodiscard]] std::optional<qsizetype> setupExcess() const;
    // The sentence for that excess.
    [[nodiscard]] std::optional<QString> setupProblem() const;

    // Records a successful save; the working copy stays as it is.
    void saved(PlatformDocument saved, qint64 version);
    // Swaps the working copy, keeping what was saved.
    void replace(PlatformDocument replacement) { document = std::move(replacement); }

    // The question to ask before unsaved edits are dropped; none when nothing would be lost.
    [[nodiscard]] std::optional<DeleteWords> discardWords() const;

    // A new id from a name that none of `taken` uses: the name folded to lower-case ASCII
    // letters, digits and single dashes, at most 36 characters, led by `fallback` when it
    // would start with a digit or be empty, and numbered "-2", "-3"... when taken.
    [[nodiscard]] static QString newID(const QString &name, const QSet<QString> &taken, const QString &fallback);

    // ---- Tools and permissions ----

    [[nodiscard]] static const Path &rootPath();
    [[nodiscard]] static const Path &devicesPath();
    [[nodiscard]] static const Path &runtimeSandboxPath();
    [[nodiscard]] static const Path &autoReviewPath();

    // One row per tool, in tool order.
    [[nodiscard]] QList<ToolRow> toolRows() const;
    void setTool(PlatformTool tool, PlatformDecision decision);
    [[nodiscard]] RootAccess rootAccess() const;
    void setRootAccess(bool on);
    [[nodiscard]] DeviceCommands deviceCommands() const;
    void setDeviceCommands(PlatformDecision decision);
    [[nodiscard]] RuntimeSandbox runtimeSandbox() const;
    void setRuntimeSandbox(bool on);
    // Every runtime but OpenCode has a sandbox of its own.
    [[nodiscard]] bool offersRuntimeSandbox() const;
    [[nodiscard]] AutoReview autoReview() const;
    void setAutoReview(bool on);

    // The reviewer of the draft's runtime among the platform's runtimes.
    [[nodiscard]] std::optional<Reviewer> reviewer(const QList<PlatformRuntime> &runtimes) const;
    [[nodiscard]] bool offersAutoReview(const QList<PlatformRuntime> &runtimes) const;
    [[nodiscard]] std::optional<ReviewWait> reviewWait(const QList<PlatformRuntime> &runtimes) const;
    // A tool or a rule anywhere in the chain still asks or denies.
    [[nodiscard]] bool asksItself() const;
    // Auto review on with every tool allowed; off leaves the tools as they are.
    void setAutoMode(bool on);
    // Auto review is in effect and nothing asks, so the tool list can be folded away.
    [[nodiscard]] bool listPutAway(const QList<PlatformRuntime> &runtimes) const;
    // The runtime's reviewer decides in place of the person.
    [[nodiscard]] bool reviewed(const QList<PlatformRuntime> &runtimes) const;

    // ---- Team tools ----

    // Whether the profile, with what it inherits, grants all the team tools, and which parent
    // it inherits them from when it lists none itself.
    [[nodiscard]] TeamToolsState teamTools() const;
    // Replaces the document's own tool list, whatever it held, with the shortest one that
    // gives the wanted state over what the parents grant: nothing when they already agree,
    // else the seven names to switch on, or a "-" entry for each tool the parents grant to
    // switch off.
    void setTeamTools(bool on);

    // ---- Start-up commands (StartupRows and StartupEdits) ----

    // The parents without the document that stands for an agent's machine, nearest first.
    [[nodiscard]] QList<PlatformDocument> profiles() const;
    // The editor's numbered rows; the agent's environment issues mark the line that failed
    // at its last start.
    [[nodiscard]] QList<StartupRow> startupRows() const;
    [[nodiscard]] QList<StartupRow> startupRows(const QList<PlatformEnvironmentIssue> &issues) const;
    // The numbers of the rows refused as root.
    [[nodiscard]] QList<qsizetype> startupRefused() const;
    [[nodiscard]] std::optional<qsizetype> startupFailedRow(const QList<PlatformEnvironmentIssue> &issues) const;
    // The nearest parent that gives inherited rows, and its name.
    [[nodiscard]] std::optional<PlatformDocument> startupProfileDocument() const;
    [[nodiscard]] std::optional<QString> startupProfile() const;
    // Changed, within the start-up text limit and with no row refused as root; the profiles
    // model sends nothing else.
    [[nodiscard]] bool canSave() const;
    // Why the draft can't be saved as it stands; none when only a lack of changes stops it.
    [[nodiscard]] std::optional<QString> saveProblem() const;

    [[nodiscard]] std::optional<StartupProblem> startupProblem(
        const QString &text, const StartupRunAs &runAs, const StartupRow *editing = nullptr) const;
    // False, with nothing changed, when the line has a problem.
    bool addStartup(const QString &text, const StartupRunAs &runAs);
    void editStartup(const StartupRow &row, const QString &text, const StartupRunAs &runAs);
    void removeStartup(const StartupRow &row);
    void restoreStartup(const StartupRow &row);
    void setStartupRunAs(const StartupRow &row, const StartupRunAs &runAs);
    // Indexes into the own command list.
    void moveStartup(qsizetype from, qsizetype to);
    void moveStartup(const StartupRow &row, qsizetype offset);

    // The provider a runtime's models come from when nothing else names one: "openai" for
    // "codex", "anthropic" for "claude-code", none otherwise.
    [[nodiscard]] static std::optional<QString> defaultProvider(const std::optional<QString> &runtimeType);

    friend bool operator==(const ProfileDraft &, const ProfileDraft &) = default;

private:
    // The parents' own tool lists, farthest parent first.
    [[nodiscard]] QList<QStringList> parentToolLists() const;
    // The nearest parent's value at the path, whatever its type.
    [[nodiscard]] std::optional<JSONValue> parentValue(const Path &path) const;

    QList<PlatformDocument> m_ancestors;
};

} // namespace quenby
