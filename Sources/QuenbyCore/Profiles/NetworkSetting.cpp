/*
 * Checks typed host names, reads and edits the network part of a profile draft, and makes the
 * texts that describe it. Typed text passes through cleaned, isIP, isInternal and hasNameForm in
 * address, which addresses calls for each piece of a paste. The mode lives under egressPath and
 * the names in the software list's allow part. egress and networkRows read them with inheritance
 * applied, while label also looks at the document's own entries to tell what the agent changed.
 * The statics are constant lists and a pattern; the edited state is in the draft.
 */
#include "Profiles/NetworkSetting.h"

#include "Platform/PlatformDocument.h"
#include "Presentation/AgentSettingsCopy.h"
#include "Presentation/PlatformSoftwareList.h"
#include "Presentation/ProfileEditorMode.h"
#include "Profiles/ProfileDraft.h"
#include "Support/JSONValue.h"
#include "Support/WholeMatch.h"

#include <QChar>
#include <QSet>

#include <algorithm>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby::NetworkSetting {
namespace {

// The platform's own names; agents never reach them, whatever the list says.
const QStringList &egressInternalNames()
{
    static const QStringList names { u"internal"_s, u"flycast"_s, u"local"_s, u"localhost"_s, u"home.arpa"_s, u"onion"_s };
    return names;
}

// Longest name accepted, a leading "*." included. The pattern in hasNameForm limits the length of
// each label but not how many there are.
constexpr qsizetype egressNameLimit = 253;

QString egressPlural(qint64 count, const QString &one, const QString &many)
{
    // The words bring their own leading space, and every count but 1, zero included, takes the
    // plural.
    return QString::number(count) + (count == 1 ? one : many);
}

// A value that isn't a string counts as absent.
std::optional<QString> egressText(const PlatformDocument &document, const QString &key)
{
    const auto value = document.value({ key });
    return value ? value->string() : std::nullopt;
}

// The profile's "name", else its "id", else nothing.
QString egressDocumentName(const PlatformDocument &document)
{
    if (const auto name = egressText(document, u"name"_s))
        return *name;
    return egressText(document, u"id"_s).value_or(QString());
}

// The layer an agent's own settings sit on; it is the agent's, not a profile to name.
bool egressIsMachineLayer(const PlatformDocument &document)
{
    // Both id and name must match, so a profile that merely has the id "machine" can still be
    // named as a parent.
    return egressText(document, u"id"_s) == u"machine"_s && egressDocumentName(document) == u"its machine"_s;
}

} // namespace

const QStringList &egressPath()
{
    static const QStringList path { u"software"_s, u"egress"_s };
    return path;
}

QString cleaned(const QString &text)
{
    // Trimming comes first so that a dot before trailing blanks is found: " Example.COM. " gives
    // "example.com". Only one dot is removed, so "example.com.." keeps one and later fails the
    // pattern.
    QString result = text.trimmed().toLower();
    if (result.endsWith(u'.'))
        result.chop(1);
    return result;
}

bool isIP(const QString &cleanedText)
{
    if (cleanedText.contains(u':'))
        return true;
    const QStringList pieces = cleanedText.split(u'.', Qt::KeepEmptyParts);
    if (pieces.size() != 4)
        return false;
    return std::ranges::all_of(pieces, [](const QString &piece) {
        return !piece.isEmpty() && std::ranges::all_of(piece, [](QChar c) { return c.isDigit(); });
    });
}

bool isInternal(const QString &cleanedText)
{
    // The dot belongs to the compared ending: "db.internal" and "*.internal" are internal,
    // "myinternal" isn't.
    return std::ranges::any_of(egressInternalNames(), [&](const QString &name) {
        return cleanedText == name || cleanedText.endsWith(u'.' + name);
    });
}

bool hasNameForm(QStringView text)
{
    // An optional "*." and then at least two labels, so "example" and "*.com" are refused. A label
    // has 1 to 63 characters (1 + 61 + 1) and neither starts nor ends with a hyphen. Only
    // lower-case letters match, which is why address cleans the text first.
    static const WholeMatch pattern(
        uR"((\*\.)?[a-z0-9]([a-z0-9-]{0,61}[a-z0-9])?(\.[a-z0-9]([a-z0-9-]{0,61}[a-z0-9])?)+)"_s);
    return pattern.matches(text);
}

std::optional<QString> address(const QString &text)
{
    const QString name = cleaned(text);
    if (name.isEmpty() || name.size() > egressNameLimit || isIP(name) || isInternal(name) || !hasNameForm(name))
        return std::nullopt;
    return name;
}

QString refusal(const QString &text)
{
    // Meant for a text that address has refused: an allowed name would get the general words at
    // the end as well. Those words also cover empty, overlong and malformed text.
    const QString name = cleaned(text);
    if (isIP(name))
        return u"Not an address. IP addresses aren’t supported, only names."_s;
    if (isInternal(name))
        return u"Not an address. Larkwell’s own internal names can’t be added."_s;
    return Words::notAnAddress();
}

Addresses addresses(const QString &text)
{
    // Split by character class rather than a "\s" pattern, which only knows ASCII white
    // space: names pasted from documents often sit between no-break spaces or U+2028.
    QStringList pieces;
    QString current;
    for (const QChar c : text) {
        if (c == u',' || c.isSpace()) {
            // Separators in a row, as in "a.com, b.com", must not make an empty piece, which would
            // be reported as a refused name. The exchange hands over the piece and leaves current
            // empty for the next one.
            if (!current.isEmpty())
                pieces.append(std::exchange(current, QString()));
        } else {
            current.append(c);
        }
    }
    // The last piece has no separator after it, so the loop hasn't stored it yet.
    if (!current.isEmpty())
        pieces.append(current);

    Addresses result;
    // Kept beside the list, so a long paste costs a look-up a name rather than a pass over the
    // names before it.
    QSet<QString> seen;
    for (const QString &piece : std::as_const(pieces)) {
        if (const auto name = address(piece)) {
            // Compares cleaned names, so "A.com a.com." adds one name; the repeat is passed over
            // and isn't a refusal.
            if (!seen.contains(*name)) {
                seen.insert(*name);
                result.added.append(*name);
            }
        } else if (!result.rejected) {
            // Keeps the piece uncleaned so the person recognises it. The loop goes on, so good
            // names after it are still added.
            result.rejected = piece;
        }
    }
    return result;
}

QString explanation(ProfileEditorMode mode)
{
    return u"Open is how agents work on your own computer. Limit it if this "_s
        + (mode == ProfileEditorMode::agent ? u"agent"_s : u"profile"_s)
        + u" should only reach certain sites."_s;
}

QString fromTooltip(const QString &profileName)
{
    return u"From "_s + profileName;
}

QList<Added> addedForYou(const std::optional<QString> &runtime)
{
    QString provider = u"Your AI provider"_s;
    if (runtime) {
        // A runtime not listed below keeps its raw text: "foo" gives "foo’s AI provider".
        QString shown = *runtime;
        if (shown == u"claude-code"_s)
            shown = u"Claude Code"_s;
        else if (shown == u"codex"_s)
            shown = u"Codex"_s;
        else if (shown == u"opencode"_s)
            shown = u"OpenCode"_s;
        provider = shown + u"’s AI provider"_s;
    }
    // These groups are for display and nothing here writes them to a draft. The last three have a
    // name but no hosts to show.
    return {
        Added { u"npm"_s, { u"registry.npmjs.org"_s } },
        Added { u"GitHub"_s, { u"github.com"_s, u"objects.githubusercontent.com"_s, u"codeload.github.com"_s } },
        Added { u"Ubuntu packages"_s, { u"archive.ubuntu.com"_s, u"security.ubuntu.com"_s, u"ports.ubuntu.com"_s } },
        Added { provider, {} },
        Added { u"Your connections’ servers"_s, {} },
        Added { u"Larkwell’s file store"_s, {} },
    };
}

QString Label::words() const
{
    if (const auto *from = std::get_if<From>(&value))
        return u"from "_s + from->name;
    if (const auto *added = std::get_if<AddedHere>(&value))
        return u"· "_s + egressPlural(added->count, u" address added here"_s, u" addresses added here"_s);
    // Reached by whatever is neither From nor AddedHere, so a new alternative in the variant would
    // get these words unless it is handled above.
    return u"· changed here"_s;
}

bool Label::isChange() const
{
    return !std::holds_alternative<From>(value);
}

std::optional<Label> label(const ProfileDraft &draft, ProfileEditorMode mode)
{
    if (mode != ProfileEditorMode::agent)
        return std::nullopt;
    const auto &chain = draft.ancestors();
    // Takes the first ancestor that isn't the machine layer. Without one there is no profile to
    // compare with or name, so there is no label.
    const auto parent = std::ranges::find_if(chain, [](const PlatformDocument &d) { return !egressIsMachineLayer(d); });
    if (parent == chain.end())
        return std::nullopt;
    // An own mode is checked before the names and outranks them: with three added names as well,
    // the label still reads "changed here".
    if (draft.document.value(egressPath()))
        return Label { Label::Changed {} };
    const QStringList own = ProfileLists::software(draft.document, PlatformSoftwareList::allow);
    // Own names matter only under the allow list, so in open mode they don't count as a change and
    // the label still names the parent.
    if (own.isEmpty() || egress(draft) == NetworkEgress::open)
        return Label { Label::From { egressDocumentName(*parent) } };
    // An entry starting with "-" takes back an inherited name. One such entry rules out a plain
    // count: "a.com" with "-b.com" is a change, not two added addresses.
    if (std::ranges::any_of(own, [](const QString &entry) { return entry.startsWith(u'-'); }))
        return Label { Label::Changed {} };
    return Label { Label::AddedHere { own.size() } };
}

QString saveCaption(ProfileEditorMode mode, qint64 agents)
{
    // The agent count isn't used in this mode.
    if (mode == ProfileEditorMode::agent)
        return AgentSettingsCopy::save.toString();
    if (agents <= 0)
        return u"Save"_s;
    // 1 gives "Save · applies to 1 agent at its next start", 3 gives "Save · applies to 3 agents
    // at their next start".
    return u"Save · applies to "_s + egressPlural(agents, u" agent"_s, u" agents"_s) + u" at "_s
        + (agents == 1 ? u"its"_s : u"their"_s) + u" next start"_s;
}

QString limits(NetworkEgress egress)
{
    return egress == NetworkEgress::allowlist
        ? u"They reach only the addresses under Network, and have 5 minutes in all."_s
        : u"They have 5 minutes in all."_s;
}

NetworkEgress egress(const ProfileDraft &draft)
{
    const auto value = draft.value(egressPath());
    const auto text = value ? value->string() : std::nullopt;
    // An empty optional equals no text, so a missing mode, one that isn't a string and an unknown
    // word all read as open.
    return text == u"allowlist"_s ? NetworkEgress::allowlist : NetworkEgress::open;
}

void setEgress(ProfileDraft &draft, NetworkEgress egress)
{
    draft.set(egressPath(), JSONValue(NetworkEgressText::raw(egress)), JSONValue(u"open"_s));
}

QList<ProfileLists::SoftwareRow> networkRows(const ProfileDraft &draft)
{
    QList<ProfileLists::SoftwareRow> rows = ProfileLists::softwareRows(draft, PlatformSoftwareList::allow);
    // Names taken back are still among the rows, marked as dropped; left in, they would also be
    // counted by networkSummary.
    rows.removeIf([](const ProfileLists::SoftwareRow &row) { return row.dropped; });
    return rows;
}

void addAddress(ProfileDraft &draft, const QString &name)
{
    ProfileLists::addSoftware(draft, PlatformSoftwareList::allow, name);
}

void removeAddress(ProfileDraft &draft, const QString &name)
{
    ProfileLists::removeSoftware(draft, PlatformSoftwareList::allow, name);
}

void resetNetwork(ProfileDraft &draft)
{
    draft.document.set(egressPath(), std::nullopt);
    // The names must go along with the mode: left behind, they would still be labelled as added
    // here when the inherited mode is the allow list.
    ProfileLists::setSoftware(draft.document, PlatformSoftwareList::allow, {});
}

QString networkSummary(const ProfileDraft &draft)
{
    if (egress(draft) != NetworkEgress::allowlist)
        return u"open internet"_s;
    // Counts inherited names as well as own ones; an empty allow list gives "0 addresses only".
    return egressPlural(networkRows(draft).size(), u" address only"_s, u" addresses only"_s);
}

namespace Words {
QString title() { return u"Network"_s; }
QString openTitle() { return u"Open internet"_s; }
QString openDetail() { return u"It can reach any site."_s; }
QString defaultTag() { return u"DEFAULT"_s; }
QString limitedTitle() { return u"Only these addresses"_s; }
QString limitedDetail() { return u"Everything else is blocked."_s; }
QString placeholder() { return u"Add an address…"_s; }
QString notAnAddress() { return u"Not an address"_s; }
const QStringList &hintParts()
{
    // The plain texts carry the spaces around the code ones, so the parts are joined without a
    // separator.
    static const QStringList parts {
        u"A name covers that name only. Start it with "_s,
        u"*."_s,
        u" to include its subdomains, like "_s,
        u"*.example.com"_s,
        u". Names only, no IP addresses."_s,
    };
    return parts;
}
QString addedLine() { return u"Package registries and your AI provider are added for you."_s; }
QString showThem() { return u"Show them"_s; }
QString hideThem() { return u"Hide them"_s; }
QString alwaysBlocked() { return u"Larkwell’s own internal addresses are always blocked."_s; }
QString resetToProfile() { return u"Reset to profile"_s; }
} // namespace Words

} // namespace quenby::NetworkSetting
