#pragma once

#include "Presentation/PlatformSoftwareList.h"
#include "Profiles/StartupFailure.h"
#include "Profiles/StartupRunAs.h"

#include <QString>

#include <optional>
#include <variant>

namespace quenby {

// One numbered row of the start-up commands editor: a package of the apt, npm or uv list,
// shown as its install line, or a start-up command, inherited or the draft's own.
struct StartupRow
{
    // A package of a software list.
    struct Package
    {
        PlatformSoftwareList list = PlatformSoftwareList::apt;
        QString name;

        friend bool operator==(const Package &, const Package &) = default;
    };
    // A line of the "setup" list.
    struct Command
    {
        friend bool operator==(const Command &, const Command &) = default;
    };
    using Kind = std::variant<Command, Package>;

    // The draft's own row.
    struct Own
    {
        friend bool operator==(const Own &, const Own &) = default;
    };
    // A package the agent's machine already had.
    struct Found
    {
        friend bool operator==(const Found &, const Found &) = default;
    };
    // A row a parent profile gives, by that parent's name.
    struct Profile
    {
        QString name;

        friend bool operator==(const Profile &, const Profile &) = default;
    };
    using Origin = std::variant<Own, Found, Profile>;

    enum class Tone { label, info, warn };

    // "package:apt:jq", "profile:0" for the first inherited command, "own:0" for the first
    // own command.
    QString id;
    // The position in the whole list, from 1.
    qsizetype number = 0;
    Kind kind;
    // The line as shown: the entry's text, or the install line of a package.
    QString command;
    // root for every package.
    StartupRunAs runAs;
    Origin origin;
    // An inherited line this draft skips, or a package it drops.
    bool removed = false;
    // An own line the agent added from its machine.
    bool machine = false;
    // The index among the draft's own commands; set for own commands only.
    std::optional<qsizetype> ownIndex;
    // The file an own root line would run from a place the agent can change.
    std::optional<QString> refusal;
    // How the line failed at the agent's last start.
    std::optional<StartupFailure> failure;

    [[nodiscard]] const Package *package() const { return std::get_if<Package>(&kind); }
    // The parent's name for an inherited row.
    [[nodiscard]] std::optional<QString> profile() const;

    [[nodiscard]] bool inherited() const { return std::holds_alternative<Profile>(origin); }
    [[nodiscard]] bool isOwn() const { return std::holds_alternative<Own>(origin); }
    [[nodiscard]] bool isFound() const { return std::holds_alternative<Found>(origin); }
    [[nodiscard]] bool isPackage() const { return std::holds_alternative<Package>(kind); }
    [[nodiscard]] bool draggable() const { return ownIndex.has_value(); }
    // Own rows, own packages included; a found package belongs to the machine.
    [[nodiscard]] bool editable() const { return isOwn(); }

    // The row's label: why it is struck out, where it comes from, or none for a plain own
    // line.
    [[nodiscard]] std::optional<QString> tag() const;
    [[nodiscard]] Tone tone() const;

    friend bool operator==(const StartupRow &, const StartupRow &) = default;
};

} // namespace quenby
