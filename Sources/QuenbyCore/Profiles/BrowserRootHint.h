#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace quenby {

struct PlatformMcp;
struct PlatformSkill;
struct ProfileDraft;

// The hint the profile editor shows when the profile's skills or connections drive a web
// browser and its machine has no root access, which browsers and their system packages need
// to install. `skills` and `mcps` are the library's catalogues, where the ids the profile
// lists are looked up; an id missing from them is judged by itself. Skills are named first,
// then connections, each in the profile's own order; dropped entries are skipped.
[[nodiscard]] std::optional<QString> browserRootHint(
    const ProfileDraft &draft, const QList<PlatformSkill> &skills, const QList<PlatformMcp> &mcps);

} // namespace quenby
