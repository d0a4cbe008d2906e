/*
 * Builds the side panel of one credentials line as a plain value and supplies the words and rows
 * it is shown with. A line without a credential gets a short fixed panel; otherwise the places,
 * the banner with its actions, and the users are worked out separately and put together in of().
 * The line's status chooses banner and actions, while the places also depend on the credential's
 * keyring item and vault key. No state is kept between calls: the lists and the current time come
 * from the caller.
 */
#include "CredentialInspector.h"

#include "Agentd/AgentdCredentialItem.h"
#include "Credentials/CloudKey.h"
#include "Credentials/CredentialLine.h"
#include "Credentials/CredentialUsage.h"
#include "Credentials/CredentialWords.h"
#include "Library/PlatformMcp.h"
#include "Platform/PlatformAgent.h"
#include "Platform/PlatformDocument.h"
#include "Presentation/ProfileIcon.h"

#include <QSet>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

using Inspector = CredentialInspector;
using InspectorPlace = CredentialInspector::Place;
using InspectorBanner = CredentialInspector::Banner;
using InspectorAct = CredentialInspector::Action;
using BannerTone = CredentialInspector::Banner::Tone;

// Shared by kept() and meta(), so folded places and the kind line are joined the same way.
const QString kDotJoin = u" \u00b7 "_s;

// The panel for a vault value that no credential names. Its actions stay empty, so Delete is its
// only button, and there is no provider, subtitle or last use to show.
Inspector unnamedValueInspector(const CredentialLine &line)
{
    Inspector inspector;
    inspector.title = line.name;
    inspector.kind = line.kind;
    inspector.places
        = { InspectorPlace { InspectorPlace::Glyph::cloud, u"Cloud"_s, u"Larkwell vault"_s, false, false } };
    inspector.banner
        = InspectorBanner { BannerTone::info, std::nullopt, u"No credential names it, so no agent gets it."_s };
    inspector.nobody = u"Nothing uses it."_s;
    inspector.deletes = true;
    return inspector;
}

// Puts the keyring before the vault. A credential with both gives three places: keyring, cloud and
// key name. One with neither still gets a cloud place, so the list is never empty.
QList<InspectorPlace> entryPlaces(
    const PlatformCredential &credential, const CredentialLine &line, const QList<CloudKey> &keys)
{
    QList<InspectorPlace> places;
    if (credential.keychainItem) {
        // Only an explicit false places the item on another computer; otherwise it is described as
        // being in this one's keyring, readable or not.
        if (line.onThisMac == false)
            places.append({ InspectorPlace::Glyph::mac, u"A computer"_s, u"Another computer\u2019s keyring"_s });
        else
            places.append({ InspectorPlace::Glyph::mac, u"This Computer"_s,
                line.readable ? u"Keyring"_s : u"Keyring: can\u2019t be read"_s });
    }
    if (credential.key) {
        // A key name on the credential does not prove that a value is stored: the vault's own list
        // must hold that name, or the place reads "No value".
        const bool inVault = std::any_of(
            keys.cbegin(), keys.cend(), [&credential](const CloudKey &key) { return key.name == *credential.key; });
        places.append({ InspectorPlace::Glyph::cloud, u"Cloud"_s, inVault ? u"Larkwell vault"_s : u"No value"_s });
        // Having no glyph and a fixed width is the pattern kept() folds into the place before it,
        // so this one must come directly after the cloud place.
        places.append({ std::nullopt, u"Saved in the vault as"_s, *credential.key, true, false });
    } else if (line.status.value() == CredentialStatus::savingToVault) {
        places.append({ InspectorPlace::Glyph::cloud, u"Cloud"_s, u"Saving\u2026"_s, false, true });
    } else {
        places.append({ InspectorPlace::Glyph::cloud, u"Cloud"_s, u"Not in the vault"_s });
    }
    return places;
}

struct InspectorStatusView
{
    std::optional<InspectorBanner> banner;
    QList<InspectorAct> actions;
};

InspectorStatusView statusView(const PlatformCredential &credential, const CredentialLine &line)
{
    // With neither a vault key nor a keyring item there is nothing to replace, so the default
    // becomes Add value.
    const QList<InspectorAct> defaults { !credential.key && !credential.keychainItem ? InspectorAct::addValue
                                                                                     : InspectorAct::replaceValue };
    const auto banner = [](BannerTone tone, std::optional<QString> lead, QString text) {
        return std::optional(InspectorBanner { tone, std::move(lead), std::move(text) });
    };
    switch (line.status.value()) {
    case CredentialStatus::expiresIn:
        return { banner(BannerTone::warn, line.status.words(),
                     u"Replace its value before then, or agents using it can\u2019t sign in."_s),
            defaults };
    case CredentialStatus::ok:
        // With a vault key a good status needs no banner. Without one, the banner explains that
        // cloud agents cannot reach the keyring copy.
        if (credential.key)
            return { std::nullopt, defaults };
        return { banner(BannerTone::info, std::nullopt,
                     u"Local agents use it from this computer\u2019s keyring; cloud agents can\u2019t."_s),
            defaults };
    case CredentialStatus::noValue:
        // A keyring item changes the message: local agents still have a value, and only those in
        // the cloud are stuck.
        if (!credential.keychainItem)
            return { banner(BannerTone::warn, std::nullopt,
                         u"Agents using it can\u2019t sign in until it has a value. Add one with Add value."_s),
                { InspectorAct::addValue } };
        return { banner(BannerTone::warn, std::nullopt,
                     u"Agents in the cloud can\u2019t sign in until it has a value there. Agents on this computer use "
                     u"the one in its keyring."_s),
            { InspectorAct::addValue } };
    case CredentialStatus::expired:
        return { banner(BannerTone::bad, u"It expired."_s, u"Agents using it can\u2019t sign in. Replace its value."_s),
            defaults };
    case CredentialStatus::saveAgain:
        return { banner(BannerTone::warn, std::nullopt,
                     u"This computer\u2019s keyring can\u2019t give agents this value any more. Save it again to keep "
                     u"using it here."_s),
            { InspectorAct::saveAgain } };
    case CredentialStatus::alsoSaveToVault:
        return { banner(BannerTone::info, std::nullopt,
                     u"Local agents use it from this computer\u2019s keyring; cloud agents can\u2019t until it\u2019s "
                     u"also in the vault."_s),
            { InspectorAct::alsoSaveToVault, InspectorAct::replaceValue } };
    case CredentialStatus::savingToVault:
        return { banner(BannerTone::info, u"Saving\u2026"_s,
                     u"Its value goes from this computer\u2019s keyring to Larkwell\u2019s vault, once. This computer "
                     u"keeps its copy."_s),
            { InspectorAct::replaceValue } };
    case CredentialStatus::vaultFailed:
        // The line's own reason for the failure is shown when it has one, else a general hint to
        // retry.
        return { banner(BannerTone::bad, u"It wasn\u2019t saved."_s,
                     line.copyFailure.value_or(u"Try again in a moment."_s)),
            { InspectorAct::tryAgain, InspectorAct::replaceValue } };
    // Has no banner of its own and shares the return after the switch, so it gets the default
    // action.
    case CredentialStatus::delete_:
        break;
    }
    return { std::nullopt, defaults };
}

// The result points into the caller's list, so it holds only while that list lives unchanged. It
// is null when no profile has the id.
const PlatformDocument *profileWithId(const QList<PlatformDocument> &profiles, const QString &id)
{
    const auto found = std::find_if(
        profiles.cbegin(), profiles.cend(), [&id](const PlatformDocument &profile) { return profile.id() == id; });
    return found == profiles.cend() ? nullptr : &*found;
}

// Lists the agents recorded as having used the credential, then the profiles CredentialUsage finds
// for it. If a listed agent running profile "build" used it, and "build" and "docs" are both
// found, the rows are that agent and "docs".
QList<Inspector::User> entryUsers(const PlatformCredential &credential, const QList<PlatformDocument> &profiles,
    const QList<PlatformAgent> &agents, const QDateTime &now, const QList<PlatformMcp> &mcps)
{
    QList<Inspector::User> users;
    QSet<QString> runByListedAgents;
    // An absent list of uses counts as empty here, so the profiles are still shown.
    for (const PlatformCredentialUse &use : credential.usedBy.value_or(QList<PlatformCredentialUse> {})) {
        const auto agent = std::find_if(agents.cbegin(), agents.cend(),
            [&use](const PlatformAgent &candidate) { return candidate.id == use.agent; });
        Inspector::User user;
        // An agent that is not listed appears under its raw id with no open button. Its profile is
        // unknown, so that profile is not held back from the rows below.
        user.name = agent == agents.cend() ? use.agent : agent->name;
        const PlatformDocument *profile = nullptr;
        if (agent != agents.cend()) {
            profile = profileWithId(profiles, agent->profileID);
            runByListedAgents.insert(agent->profileID);
            user.opens = Inspector::User::Opens::agent(agent->id);
        }
        // Without a profile, whether the agent or its profile was not found, the icon is picked
        // from the shown name instead.
        user.icon = profile ? ProfileIcon::name(*profile) : ProfileIcon::name(user.name);
        if (use.at)
            user.time = CredentialWords::ago(*use.at, now);
        users.append(user);
    }
    for (const PlatformDocument &profile : CredentialUsage(profiles, mcps).profiles(credential.id)) {
        // A profile is shown through its agent when one of them is listed.
        if (runByListedAgents.contains(profile.id()))
            continue;
        users.append(Inspector::User {
            profile.name(), ProfileIcon::name(profile), std::nullopt, Inspector::User::Opens::profile(profile.id()) });
    }
    return users;
}

} // namespace

CredentialInspector CredentialInspector::of(const CredentialLine &line, const QList<PlatformDocument> &profiles,
    const QList<PlatformAgent> &agents, const QList<CloudKey> &keys, const std::optional<QList<AgentdCredentialItem>> &,
    const QDateTime &now, const QList<PlatformMcp> &mcps)
{
    const PlatformCredential *credential = line.credential();
    if (!credential)
        return unnamedValueInspector(line);

    CredentialInspector inspector;
    inspector.title = line.name;
    inspector.kind = line.kind;
    inspector.subtitle = credential->description;
    inspector.provider = CredentialWords::provider(credential->provider);
    if (line.lastUsed)
        inspector.lastUsed = u"Used "_s + CredentialWords::ago(*line.lastUsed, now);
    inspector.places = entryPlaces(*credential, line, keys);

    // This kind skips statusView(), so no status banner appears, not even for an expiry, and the
    // actions stay empty, leaving Delete as the only button.
    if (credential->kind == PlatformCredentialKind::oauth) {
        // The connection that made it renews it; a value typed here would be overwritten.
        inspector.banner = Banner {
            Banner::Tone::info, std::nullopt,
            u"Made by a connection\u2019s sign-in. Larkwell renews it; sign in again from Connections to change it."_s
        };
    } else {
        InspectorStatusView view = statusView(*credential, line);
        inspector.banner = std::move(view.banner);
        inspector.actions = std::move(view.actions);
    }

    inspector.users = entryUsers(*credential, profiles, agents, now, mcps);
    inspector.nobody = u"No profile uses it yet."_s;
    inspector.deletes = true;
    inspector.busy = line.status.value() == CredentialStatus::savingToVault;
    return inspector;
}

QString CredentialInspector::words(Action action)
{
    switch (action) {
    case Action::replaceValue:
        return u"Replace value"_s;
    case Action::addValue:
        return u"Add value"_s;
    case Action::saveAgain:
        return u"Save again"_s;
    case Action::alsoSaveToVault:
        return u"Also save to vault"_s;
    case Action::tryAgain:
        return u"Try again"_s;
    }
    // Reached only by a value outside the enumeration. With no default case, a compiler can warn
    // when an action is added without its words.
    return QString();
}

QString CredentialInspector::PanelButton::words() const
{
    // "Delete" differs from the words of every action, which matters because actions are looked up
    // by their words.
    return m_action ? CredentialInspector::words(*m_action) : u"Delete"_s;
}

QList<CredentialInspector::PanelButton> CredentialInspector::buttons() const
{
    QList<PanelButton> buttons;
    for (const Action action : actions)
        buttons.append(PanelButton::action(action));
    if (deletes)
        buttons.append(PanelButton::remove());
    return buttons;
}

QList<CredentialInspector::Place> CredentialInspector::kept() const
{
    QList<Place> folded;
    for (const Place &place : places) {
        // A cloud place "Larkwell vault" followed by the key name "MY_KEY" becomes one place with
        // both joined by the dot, all in fixed width; the key's own label is dropped. A place with
        // nothing before it is kept as it is, since there is no last element to extend.
        if (!place.glyph && place.mono && !folded.isEmpty()) {
            folded.last().value += kDotJoin + place.value;
            folded.last().mono = true;
        } else {
            folded.append(place);
        }
    }
    return folded;
}

QString CredentialInspector::meta() const
{
    return provider ? kind + kDotJoin + *provider : kind;
}

QString CredentialInspector::openWords(const User::Opens &opens, const QString &name)
{
    // An agent's words are just its name, while a profile's also say which part of it is opened.
    if (opens.kind == User::Opens::Kind::agent)
        return u"Open "_s + name;
    return u"Open "_s + name + u" at 04 \u00b7 Access"_s;
}

} // namespace quenby
