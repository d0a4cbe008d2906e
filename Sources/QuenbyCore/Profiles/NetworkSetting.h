#pragma once

#include "Profiles/NetworkEgress.h"
#include "Profiles/ProfileLists.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <variant>

namespace quenby {

enum class ProfileEditorMode;
struct ProfileDraft;

// The network section of a profile: open internet or only an allow list of host names, the
// checks on a typed name, the hosts added for the person and the section's words. Plain
// values and functions; nothing here reads or sends anything.
namespace NetworkSetting {

// A group of hosts the person gets without listing them.
struct Added
{
    QString name;
    QStringList hosts;

    friend bool operator==(const Added &, const Added &) = default;
};

// Where an agent's network setting comes from.
struct Label
{
    // Inherited from the named profile.
    struct From
    {
        QString name;
        friend bool operator==(const From &, const From &) = default;
    };
    // The agent adds this many names of its own.
    struct AddedHere
    {
        qint64 count = 0;
        friend bool operator==(const AddedHere &, const AddedHere &) = default;
    };
    // The agent changes the mode or takes inherited names back.
    struct Changed
    {
        friend bool operator==(const Changed &, const Changed &) = default;
    };

    std::variant<From, AddedHere, Changed> value;

    [[nodiscard]] QString words() const;
    [[nodiscard]] bool isChange() const;

    friend bool operator==(const Label &, const Label &) = default;
};

// What a typed or pasted text gives.
struct Addresses
{
    QStringList added;
    // The first refused piece, as typed.
    std::optional<QString> rejected;

    friend bool operator==(const Addresses &, const Addresses &) = default;
};

[[nodiscard]] const QStringList &egressPath();

// Trimmed, lower-cased and without one trailing ".".
[[nodiscard]] QString cleaned(const QString &text);
// On cleaned text: anything with ":" (IPv6, or a name with a port), or four dot-separated
// runs of digits.
[[nodiscard]] bool isIP(const QString &cleanedText);
// Equals or ends in "." and one of the platform's own internal names.
[[nodiscard]] bool isInternal(const QString &cleanedText);
// Whether the whole text, as it stands, has the form of an allowed name (no cleaning, so a
// line feed anywhere, the last character too, is refused).
[[nodiscard]] bool hasNameForm(QStringView text);
// The cleaned name when the text is an allowed one.
[[nodiscard]] std::optional<QString> address(const QString &text);
// Why the text is not an allowed name.
[[nodiscard]] QString refusal(const QString &text);
// The names in text split at commas and white space, each once, with the first refusal.
[[nodiscard]] Addresses addresses(const QString &text);

[[nodiscard]] QString explanation(ProfileEditorMode mode);
[[nodiscard]] QString fromTooltip(const QString &profileName);
// The six groups, in order, the AI provider named after the runtime when there is one.
[[nodiscard]] QList<Added> addedForYou(const std::optional<QString> &runtime);
[[nodiscard]] std::optional<Label> label(const ProfileDraft &draft, ProfileEditorMode mode);
[[nodiscard]] QString saveCaption(ProfileEditorMode mode, qint64 agents);
// The start-up commands' limits sentence.
[[nodiscard]] QString limits(NetworkEgress egress);

// The draft's effective mode: "allowlist" along the chain, else open.
[[nodiscard]] NetworkEgress egress(const ProfileDraft &draft);
// Keeps an own mode only where it differs from the inherited one (open when none is).
void setEgress(ProfileDraft &draft, NetworkEgress egress);
// The allowed names with what the parents give, without those taken back.
[[nodiscard]] QList<ProfileLists::SoftwareRow> networkRows(const ProfileDraft &draft);
void addAddress(ProfileDraft &draft, const QString &name);
void removeAddress(ProfileDraft &draft, const QString &name);
// Drops the own mode and names, so that both are inherited.
void resetNetwork(ProfileDraft &draft);
// "open internet", or "N address(es) only".
[[nodiscard]] QString networkSummary(const ProfileDraft &draft);

namespace Words {
[[nodiscard]] QString title();
[[nodiscard]] QString openTitle();
[[nodiscard]] QString openDetail();
[[nodiscard]] QString defaultTag();
[[nodiscard]] QString limitedTitle();
[[nodiscard]] QString limitedDetail();
[[nodiscard]] QString placeholder();
[[nodiscard]] QString notAnAddress();
// Five texts that make one sentence; the second and fourth are shown as code.
[[nodiscard]] const QStringList &hintParts();
[[nodiscard]] QString addedLine();
[[nodiscard]] QString showThem();
[[nodiscard]] QString hideThem();
[[nodiscard]] QString alwaysBlocked();
[[nodiscard]] QString resetToProfile();
} // namespace Words

} // namespace NetworkSetting
} // namespace quenby
