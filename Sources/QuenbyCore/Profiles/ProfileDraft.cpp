/*
 * Resolves and edits one profile's settings against its chain of parents. editing() finds the
 * chain once through ancestors(), and the draft keeps it beside two copies of the document: the
 * one being edited and the one last opened or saved. Typed reads go through settingAlongChain,
 * which passes over values of the wrong form, while value() and parentValue() take whatever JSON
 * stands at a path. The permission setters first work out what parents and default give, then
 * write or clear the own value. reviewer(), autoReview() and asksItself() feed reviewWait(),
 * listPutAway() and reviewed(). Start-up commands go to StartupRows and StartupEdits, with the
 * draft itself as argument.
 */
#include "ProfileDraft.h"

#include "Platform/PlatformEnvironmentIssue.h"
#include "Platform/PlatformRuntime.h"
#include "Profiles/StartupEdits.h"
#include "Profiles/StartupEntry.h"
#include "Profiles/StartupProblem.h"
#include "Profiles/StartupRow.h"
#include "Profiles/StartupRows.h"
#include "Profiles/StartupRules.h"
#include "Profiles/TeamTools.h"
#include "Support/TextRules.h"

#include <QChar>
#include <QStringList>

#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

// The header states the limit as a number of its own, while setupExcess() and setupProblem() leave
// the counting to StartupRules. The build stops if the two numbers part.
static_assert(ProfileDraft::setupLimit == StartupRules::setupLimit);

namespace {

// The first document whose "id" is that text; a document without a text "id" counts as "".
const PlatformDocument *profileWithID(const QList<PlatformDocument> &all, const QString &id)
{
    // The result points into `all`, so it holds only while that list is alive and unchanged.
    for (const PlatformDocument &document : all) {
        if (document.id() == id)
            return &document;
    }
    return nullptr;
}

// A setting found along the chain, with the name of the parent that gives it (none for the
// draft's own value).
template<typename Value> struct ChainSetting
{
    Value value;
    std::optional<QString> from;
};

// The first value `read` finds, in the own document first and then in the parents, nearest
// first. `read` gives none for a value of the wrong form, so such a value is passed over.
template<typename Read>
auto settingAlongChain(const PlatformDocument &own, const QList<PlatformDocument> &parents, Read read)
    -> std::optional<ChainSetting<typename decltype(read(own))::value_type>>
{
    using Value = typename decltype(read(own))::value_type;
    // The test is on the optional, not on what it holds: an own false is a found value and ends
    // the search before a parent's true is seen.
    if (auto value = read(own))
        return ChainSetting<Value> { std::move(*value), std::nullopt };
    for (const PlatformDocument &parent : parents) {
        if (auto value = read(parent))
            return ChainSetting<Value> { std::move(*value), parent.name() };
    }
    return std::nullopt;
}

std::optional<bool> profileFlagAt(const PlatformDocument &document, const PlatformDocument::Path &path)
{
    const std::optional<JSONValue> value = document.value(path);
    return value ? value->boolean() : std::nullopt;
}

// "ask", or true for allow and false for deny.
std::optional<PlatformDecision> deviceDecisionOf(const PlatformDocument &document)
{
    const std::optional<JSONValue> value = document.value(ProfileDraft::devicesPath());
    if (!value)
        return std::nullopt;
    // A text is settled here and never reaches the boolean test. "ask" needs the text form, since
    // a boolean can tell only two decisions apart.
    if (const std::optional<QString> text = value->string())
        return PlatformDecision::fromRaw(*text);
    if (const std::optional<bool> flag = value->boolean())
        return *flag ? PlatformDecision::allow : PlatformDecision::deny;
    // A number or a list decides nothing, so settingAlongChain goes on to the next parent.
    return std::nullopt;
}

// Any text counts as a mode, known or not, so an unfamiliar word in the draft still hides a
// parent's mode. runtimeSandbox() then reads it as on, because it isn't "off".
std::optional<QString> sandboxModeOf(const PlatformDocument &document)
{
    const std::optional<JSONValue> value = document.value(ProfileDraft::runtimeSandboxPath());
    return value ? value->string() : std::nullopt;
}

// A rule that is an object with a "decision" text other than "allow".
bool documentHasAskingRule(const PlatformDocument &document)
{
    const std::optional<JSONValue> rules = document.value({ u"capabilities"_s, u"rules"_s });
    const std::optional<JSONValue::Array> elements = rules ? rules->array() : std::nullopt;
    if (!elements)
        return false;
    for (const JSONValue &rule : *elements) {
        const std::optional<JSONValue> decision = rule.member(u"decision"_s);
        const std::optional<QString> text = decision ? decision->string() : std::nullopt;
        // "deny" counts here as well as "ask", and so does a word that is neither.
        if (text && *text != u"allow"_s)
            return true;
    }
    return false;
}

// The name with its accents taken off (a letter with an accent becomes the plain letter;
// other characters stay as they are), lower-cased; the name itself when nothing would be left.
QString foldedForProfileID(const QString &name)
{
    QString kept;
    // Form D splits an accented letter into the letter and its mark, so "é" becomes "e" and a
    // combining accent, and only the accent is dropped. A letter that doesn't decompose, such as
    // "ø", stays, and newID() later turns it into a dash. Going by whole code points keeps
    // surrogate pairs together.
    for (const char32_t scalar : name.normalized(QString::NormalizationForm_D).toUcs4()) {
        if (QChar::category(scalar) != QChar::Mark_NonSpacing)
            kept.append(TextRules::scalarText(scalar));
    }
    return (kept.isEmpty() ? name : kept).toLower();
}

} // namespace

// ---- Draft ----

QString ProfileDraft::InheritedValue::shown() const
{
    if (!own.isEmpty())
        return own;
    return inherited.value_or(QString());
}

// An own value hides the caption even when it reads the same as the inherited one, since an empty
// `own` is the sign of inheritance.
std::optional<QString> ProfileDraft::InheritedValue::caption() const
{
    if (!own.isEmpty() || !from)
        return std::nullopt;
    return u"from "_s + *from;
}

ProfileDraft::ProfileDraft(PlatformDocument document, QList<PlatformDocument> ancestors)
    : ProfileDraft(std::move(document), std::nullopt, std::move(ancestors))
{ }

// Members are initialised in the order the class declares them, so `document` copies the argument
// before `original` moves from it. Swapping the two declarations would leave the working copy made
// from a moved-from document. Both start equal, so a fresh draft counts as changed only for want
// of a version.
ProfileDraft::ProfileDraft(PlatformDocument document, std::optional<qint64> version, QList<PlatformDocument> ancestors)
    : document(document)
    , original(std::move(document))
    , version(version)
    , m_ancestors(std::move(ancestors))
{ }

ProfileDraft ProfileDraft::editing(
    PlatformDocument document, const QList<PlatformDocument> &all, std::optional<qint64> version)
{
    // The chain has to be found before the next line moves the document away.
    QList<PlatformDocument> chain = ancestors(document, all);
    return ProfileDraft(std::move(document), version, std::move(chain));
}

QList<PlatformDocument> ProfileDraft::ancestors(const PlatformDocument &profile, const QList<PlatformDocument> &all)
{
    QList<PlatformDocument> chain;
    // Starting with the profile's own id makes a profile that extends itself end with an empty
    // chain. With A extending B, B extending C and C extending B, the chain is B, C: the second B
    // is already met.
    QSet<QString> met { profile.id() };
    std::optional<QString> parentID = profile.extends();
    while (parentID && !met.contains(*parentID)) {
        const PlatformDocument *parent = profileWithID(all, *parentID);
        if (!parent)
            break;
        met.insert(*parentID);
        chain.append(*parent);
        parentID = parent->extends();
    }
    return chain;
}

// A value of the wrong type counts here, unlike in settingAlongChain. If the nearest parent holds
// a text where a flag belongs, set() finds no match with the boolean it is given and stores the
// own value.
std::optional<JSONValue> ProfileDraft::parentValue(const Path &path) const
{
    for (const PlatformDocument &parent : m_ancestors) {
        if (std::optional<JSONValue> found = parent.value(path))
            return found;
    }
    return std::nullopt;
}

std::optional<JSONValue> ProfileDraft::value(const Path &path) const
{
    if (std::optional<JSONValue> own = document.value(path))
        return own;
    return parentValue(path);
}

void ProfileDraft::set(const Path &path, const JSONValue &value, const JSONValue &platformDefault)
{
    // With a default of true and no parent value, setting true clears the own value and setting
    // false stores it. Under a parent that says false it is the other way round: true is stored
    // and false cleared.
    const JSONValue inherited = parentValue(path).value_or(platformDefault);
    document.set(path, value == inherited ? std::nullopt : std::optional(value));
}

std::optional<QString> ProfileDraft::runtime() const
{
    if (std::optional<QString> own = document.runtimeType())
        return own;
    for (const PlatformDocument &parent : m_ancestors) {
        if (std::optional<QString> type = parent.runtimeType())
            return type;
    }
    return std::nullopt;
}

// Only the draft's own entries are measured; what the parents run at start-up doesn't use up the
// limit.
std::optional<qsizetype> ProfileDraft::setupExcess() const
{
    return StartupRules::setupExcess(StartupEntry::entries(document));
}

std::optional<QString> ProfileDraft::setupProblem() const
{
    return StartupRules::setupProblem(StartupEntry::entries(document));
}

void ProfileDraft::saved(PlatformDocument saved, qint64 newVersion)
{
    // The baseline is the document handed in, not the working copy. Edits made while the save was
    // on its way still differ from it, so changed() stays true for them.
    original = std::move(saved);
    version = newVersion;
}

std::optional<DeleteWords> ProfileDraft::discardWords() const
{
    const QString name = TextRules::trimmedWhiteSpace(document.name()).toString();
    DeleteWords words;
    words.permanent = true;
    if (!version) {
        // A draft never saved always counts as changed(), so that can't decide whether to ask. An
        // untouched one with a blank name is dropped without a question; one that was opened with
        // a name already filled in still gets it.
        if (document == original && name.isEmpty())
            return std::nullopt;
        words.title = u"Discard this new profile?"_s;
        words.message = u"It hasn’t been saved."_s;
        words.button = u"Discard profile"_s;
        return words;
    }
    if (document == original)
        return std::nullopt;
    words.title = u"Discard your changes to "_s + (name.isEmpty() ? u"this profile"_s : name) + u'?';
    words.message = u"They haven’t been saved."_s;
    words.button = u"Discard changes"_s;
    return words;
}

QString ProfileDraft::newID(const QString &name, const QSet<QString> &taken, const QString &fallback)
{
    static constexpr qsizetype longestID = 36;

    QString id;
    // Each code point outside a-z and 0-9 becomes one dash, so an emoji gives one dash and not one
    // per surrogate. "Café Crew!" arrives as "café crew!" without its accent and leaves as
    // "cafe-crew-".
    for (const char32_t scalar : foldedForProfileID(name).toUcs4()) {
        const bool plain = (scalar >= U'a' && scalar <= U'z') || (scalar >= U'0' && scalar <= U'9');
        id.append(plain ? QChar(char16_t(scalar)) : u'-');
    }
    // One pass only halves a run of dashes: five become three, then two, then one. Hence the loop.
    while (id.contains(u"--"_s))
        id.replace(u"--"_s, u"-"_s);
    // Trimming comes before the empty test, so a name such as "!!!", by now a single dash, ends up
    // empty and takes the fallback.
    id = TextRules::trimmedBy(id, [](QChar c) { return c == u'-'; }).toString();

    // With the fallback "profile", "3D Print" becomes "profile-3d-print".
    if (id.isEmpty())
        id = fallback;
    else if (id.front().isDigit())
        id = fallback + u'-' + id;
    // The cut comes after the fallback is put in front, so the prefix counts towards the length.
    // It can land just behind a dash, which is why the end is trimmed once more.
    id.truncate(longestID);
    while (id.endsWith(u'-'))
        id.chop(1);

    if (!taken.contains(id))
        return id;
    // The search ends because `taken` is finite: some number is always free.
    for (qint64 number = 2;; ++number) {
        const QString numbered = id + u'-' + QString::number(number);
        if (!taken.contains(numbered))
            return numbered;
    }
}

// ---- Tools and permissions ----

const ProfileDraft::Path &ProfileDraft::rootPath()
{
    // Built on the first call and kept for the rest of the program, so the returned reference
    // stays valid and doesn't depend on the order in which static objects are set up.
    static const Path path { u"capabilities"_s, u"root"_s };
    return path;
}

const ProfileDraft::Path &ProfileDraft::devicesPath()
{
    static const Path path { u"capabilities"_s, u"devices"_s };
    return path;
}

const ProfileDraft::Path &ProfileDraft::runtimeSandboxPath()
{
    static const Path path { u"capabilities"_s, u"runtimeSandbox"_s };
    return path;
}

const ProfileDraft::Path &ProfileDraft::autoReviewPath()
{
    static const Path path { u"capabilities"_s, u"autoReview"_s };
    return path;
}

QList<ProfileDraft::ToolRow> ProfileDraft::toolRows() const
{
    QList<ToolRow> rows;
    for (const PlatformTool tool : PlatformTool::allCases()) {
        // Three origins can be told apart in a row: an own ruling has neither the default mark nor
        // a parent's name, an inherited one has the name, and a tool nobody rules on has the mark.
        const auto found
            = settingAlongChain(document, m_ancestors, [tool](const PlatformDocument &d) { return d.tool(tool); });
        if (found)
            rows.append({ tool, found->value, false, found->from });
        else
            rows.append({ tool, tool.platformDefault(), true, std::nullopt });
    }
    return rows;
}

void ProfileDraft::setTool(PlatformTool tool, PlatformDecision decision)
{
    PlatformDecision inherited = tool.platformDefault();
    for (const PlatformDocument &parent : m_ancestors) {
        if (const std::optional<PlatformDecision> given = parent.tool(tool)) {
            inherited = *given;
            // Stopping at the first ruling lets the nearest parent win. If it says ask for a tool
            // whose default is allow, choosing allow is stored as an own ruling, and choosing ask
            // clears it.
            break;
        }
    }
    document.setTool(tool, decision == inherited ? std::nullopt : std::optional(decision));
}

ProfileDraft::RootAccess ProfileDraft::rootAccess() const
{
    const auto found = settingAlongChain(
        document, m_ancestors, [](const PlatformDocument &d) { return profileFlagAt(d, rootPath()); });
    return found ? RootAccess { found->value, found->from } : RootAccess { true, std::nullopt };
}

// The default given to set() must be the one rootAccess() falls back to. If they differed,
// choosing that default would clear the own value and the switch would read the opposite.
void ProfileDraft::setRootAccess(bool on)
{
    set(rootPath(), JSONValue(on), JSONValue(true));
}

ProfileDraft::DeviceCommands ProfileDraft::deviceCommands() const
{
    const auto found = settingAlongChain(document, m_ancestors, deviceDecisionOf);
    if (!found)
        return { PlatformDecision::allow, true, std::nullopt };
    return { found->value, false, found->from };
}

void ProfileDraft::setDeviceCommands(PlatformDecision decision)
{
    // An empty document stands in for the draft's own, so only the parents are asked. Decisions
    // are compared rather than JSON values, since this setting comes both as text and as a
    // boolean.
    const auto fromParents = settingAlongChain(PlatformDocument(), m_ancestors, deviceDecisionOf);
    const PlatformDecision inherited = fromParents ? fromParents->value : PlatformDecision(PlatformDecision::allow);
    if (decision == inherited) {
        document.set(devicesPath(), std::nullopt);
        return;
    }
    // These are the forms deviceDecisionOf() reads back; a change here needs the same change
    // there.
    switch (decision.value()) {
    case PlatformDecision::ask:
        document.set(devicesPath(), JSONValue(u"ask"_s));
        break;
    case PlatformDecision::allow:
        document.set(devicesPath(), JSONValue(true));
        break;
    case PlatformDecision::deny:
        document.set(devicesPath(), JSONValue(false));
        break;
    }
}

ProfileDraft::RuntimeSandbox ProfileDraft::runtimeSandbox() const
{
    const auto found = settingAlongChain(document, m_ancestors, sandboxModeOf);
    if (!found)
        return { false, std::nullopt };
    // Any mode but "off" is on, "read-only" included.
    return { found->value != u"off"_s, found->from };
}

void ProfileDraft::setRuntimeSandbox(bool on)
{
    const auto fromParents = settingAlongChain(PlatformDocument(), m_ancestors, sandboxModeOf);
    const bool inheritedOn = fromParents && fromParents->value != u"off"_s;
    // Only on and off are compared, not the modes. Under a parent with "read-only", switching on
    // clears the own value, so the draft stays read-only instead of getting "workspace-write".
    if (on == inheritedOn)
        document.set(runtimeSandboxPath(), std::nullopt);
    else
        document.set(runtimeSandboxPath(), JSONValue(on ? u"workspace-write"_s : u"off"_s));
}

bool ProfileDraft::offersRuntimeSandbox() const
{
    const std::optional<JSONValue> type = value({ u"runtime"_s, u"type"_s });
    // A draft without a runtime type is offered the sandbox too; only the text "opencode" rules it
    // out.
    return !(type && type->string() == u"opencode"_s);
}

ProfileDraft::AutoReview ProfileDraft::autoReview() const
{
    const auto found = settingAlongChain(
        document, m_ancestors, [](const PlatformDocument &d) { return profileFlagAt(d, autoReviewPath()); });
    return found ? AutoReview { found->value, found->from } : AutoReview { false, std::nullopt };
}

// The default false has to match the one autoReview() falls back to, as with root access.
void ProfileDraft::setAutoReview(bool on)
{
    set(autoReviewPath(), JSONValue(on), JSONValue(false));
}

std::optional<ProfileDraft::Reviewer> ProfileDraft::reviewer(const QList<PlatformRuntime> &runtimes) const
{
    const std::optional<JSONValue> typeValue = value({ u"runtime"_s, u"type"_s });
    const std::optional<QString> type = typeValue ? typeValue->string() : std::nullopt;
    if (!type)
        return std::nullopt;
    // The first runtime of the draft's type decides, even when it has no reviewer. A type that
    // isn't in the list, or an empty list, gives none.
    for (const PlatformRuntime &runtime : runtimes) {
        if (runtime.type != *type)
            continue;
        // A runtime with both marks counts as reviewing actions, so reviewWait() never holds it
        // back.
        if (runtime.autoReview)
            return Reviewer::actions;
        if (runtime.sandboxReview)
            return Reviewer::sandbox;
        return std::nullopt;
    }
    return std::nullopt;
}

bool ProfileDraft::offersAutoReview(const QList<PlatformRuntime> &runtimes) const
{
    return reviewer(runtimes).has_value();
}

// Tools count by their effective decision, so a parent's ask that the draft overrides with allow
// is gone. Rules count in each document of the chain, so an asking rule in a parent can't be
// lifted from the draft.
bool ProfileDraft::asksItself() const
{
    for (const ToolRow &row : toolRows()) {
        if (row.decision != PlatformDecision::allow)
            return true;
    }
    if (documentHasAskingRule(document))
        return true;
    for (const PlatformDocument &parent : m_ancestors) {
        if (documentHasAskingRule(parent))
            return true;
    }
    return false;
}

std::optional<ProfileDraft::ReviewWait> ProfileDraft::reviewWait(const QList<PlatformRuntime> &runtimes) const
{
    // Only the sandbox reviewer can be kept waiting. For the other kind, tools or rules that still
    // ask make no difference here.
    if (reviewer(runtimes) != Reviewer::sandbox || !autoReview().on)
        return std::nullopt;
    const std::optional<JSONValue> mode = value(runtimeSandboxPath());
    // Read-only is tested first, so it is the reason given when something also asks.
    if (mode && mode->string() == u"read-only"_s)
        return ReviewWait::readOnly;
    if (asksItself())
        return ReviewWait::asks;
    return std::nullopt;
}

void ProfileDraft::setAutoMode(bool on)
{
    setAutoReview(on);
    if (!on)
        return;
    // Going through setTool() writes allow only where a parent or the default says otherwise.
    // Rules aren't touched, so asksItself() can still be true afterwards.
    for (const PlatformTool tool : PlatformTool::allCases())
        setTool(tool, PlatformDecision::allow);
}

// Stricter than reviewed() for a reviewer of actions: with auto review on and one tool set to ask,
// reviewed() is true, but the list stays in view because that tool's setting still matters.
bool ProfileDraft::listPutAway(const QList<PlatformRuntime> &runtimes) const
{
    return reviewer(runtimes) && autoReview().on && !asksItself();
}

bool ProfileDraft::reviewed(const QList<PlatformRuntime> &runtimes) const
{
    return reviewer(runtimes) && autoReview().on && !reviewWait(runtimes);
}

// ---- Team tools ----

QList<QStringList> ProfileDraft::parentToolLists() const
{
    QList<QStringList> lists;
    // The extra place is for the draft's own list, which teamTools() adds last, after the nearest
    // parent's.
    lists.reserve(m_ancestors.size() + 1);
    for (auto parent = m_ancestors.crbegin(); parent != m_ancestors.crend(); ++parent)
        lists.append(parent->platformTools());
    return lists;
}

TeamToolsState ProfileDraft::teamTools() const
{
    const QStringList own = document.platformTools();
    QList<QStringList> lists = parentToolLists();
    lists.append(own);

    TeamToolsState state;
    state.on = TeamTools::grantsAll(TeamTools::granted(lists));
    if (own.isEmpty()) {
        for (const PlatformDocument &parent : m_ancestors) {
            // The nearest parent with any entry is named, even if its list only takes tools away,
            // so a name can come with a state that is off.
            if (!parent.platformTools().isEmpty()) {
                state.inherited = parent.name();
                break;
            }
        }
    }
    return state;
}

void ProfileDraft::setTeamTools(bool on)
{
    const QSet<QString> fromParents = TeamTools::granted(parentToolLists());
    QStringList own;
    if (on) {
        // When the parents grant only some of the tools, the full list is written, not just the
        // missing names. When they grant all, the own list is left empty.
        if (!TeamTools::grantsAll(fromParents))
            own = TeamTools::names();
    } else {
        // Off means that none is granted, not merely fewer than all: if the parents grant two of
        // the names, both get a "-" entry although teamTools() would read as off already. Walking
        // names() gives the entries a steady order, which a QSet doesn't have.
        for (const QString &name : TeamTools::names()) {
            if (fromParents.contains(name))
                own.append(u'-' + name);
        }
    }
    document.setPlatformTools(own);
}

// ---- Start-up commands ----

QList<PlatformDocument> ProfileDraft::profiles() const
{
    // The reading calls from here on pass a const draft to StartupRows, so nothing they do through
    // it can change the document.
    return StartupRows::profiles(*this);
}

QList<StartupRow> ProfileDraft::startupRows() const
{
    return StartupRows::rows(*this);
}

QList<StartupRow> ProfileDraft::startupRows(const QList<PlatformEnvironmentIssue> &issues) const
{
    return StartupRows::rows(*this, issues);
}

QList<qsizetype> ProfileDraft::startupRefused() const
{
    return StartupRows::refused(*this);
}

std::optional<qsizetype> ProfileDraft::startupFailedRow(const QList<PlatformEnvironmentIssue> &issues) const
{
    return StartupRows::failedRow(*this, issues);
}

std::optional<PlatformDocument> ProfileDraft::startupProfileDocument() const
{
    return StartupRows::profileDocument(*this);
}

std::optional<QString> ProfileDraft::startupProfile() const
{
    return StartupRows::profile(*this);
}

bool ProfileDraft::canSave() const
{
    return StartupRows::canSave(*this);
}

std::optional<QString> ProfileDraft::saveProblem() const
{
    return StartupRows::saveProblem(*this);
}

std::optional<StartupProblem> ProfileDraft::startupProblem(
    const QString &text, const StartupRunAs &runAs, const StartupRow *editing) const
{
    return StartupEdits::problem(*this, text, runAs, editing);
}

// From here on StartupEdits gets the draft itself to change. Only this call reports whether the
// line was taken; editStartup() returns nothing, so a problem with an edited line has to be learnt
// from startupProblem() with that row as `editing`.
bool ProfileDraft::addStartup(const QString &text, const StartupRunAs &runAs)
{
    return StartupEdits::add(*this, text, runAs);
}

void ProfileDraft::editStartup(const StartupRow &row, const QString &text, const StartupRunAs &runAs)
{
    StartupEdits::edit(*this, row, text, runAs);
}

void ProfileDraft::removeStartup(const StartupRow &row)
{
    StartupEdits::remove(*this, row);
}

void ProfileDraft::restoreStartup(const StartupRow &row)
{
    StartupEdits::restore(*this, row);
}

void ProfileDraft::setStartupRunAs(const StartupRow &row, const StartupRunAs &runAs)
{
    StartupEdits::setRunAs(*this, row, runAs);
}

void ProfileDraft::moveStartup(qsizetype from, qsizetype to)
{
    StartupEdits::move(*this, from, to);
}

void ProfileDraft::moveStartup(const StartupRow &row, qsizetype offset)
{
    StartupEdits::move(*this, row, offset);
}

std::optional<QString> ProfileDraft::defaultProvider(const std::optional<QString> &runtimeType)
{
    // An empty optional equals no text, so a missing runtime type falls through both tests to
    // none.
    if (runtimeType == u"codex"_s)
        return u"openai"_s;
    if (runtimeType == u"claude-code"_s)
        return u"anthropic"_s;
    return std::nullopt;
}

} // namespace quenby
