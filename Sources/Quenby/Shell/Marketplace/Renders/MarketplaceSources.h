#pragma once

#include "Library/DirectorySkill.h"
#include "Library/Marketplace.h"
#include "Library/McpCatalogEntry.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <functional>
#include <optional>
#include <stop_token>

namespace quenby {

struct CatalogSource;
struct SkillCatalogLoader;

// What the marketplace renders and self-checks put in place of the live sources, and the
// state the next marketplace page opens in. Every slot is empty in a normal launch (the
// pages then read the live sources through the marketplace store); only renders and checks
// fill them, before they make a marketplace page. Process-wide, never saved; main thread.
namespace MarketplaceSources {

// The state a marketplace page opens in; the pages read it once, when each is made.
struct Seed
{
    bool operator==(const Seed &) const = default;

    // The tab to open on, over the page's own choice.
    std::optional<Marketplace::Tab> tab;
    // One of the person's own connections to open.
    std::optional<QString> connection;
    // A library skill to open.
    std::optional<QString> skill;
    // Open with the add menu shown.
    bool addMenu = false;
    // A catalog server whose page to open; wins over `connection`.
    std::optional<McpCatalogEntry> catalogConnection;
    // The search the storefront starts with.
    std::optional<QString> search;
    // Show every recommended skill.
    bool allRecommended = false;
};

// The batched read of what the directory says about the named skills; it ends soon after a
// stop is requested on the token, so no read outlives the view that asked.
using About = std::function<QCoro::Task<QList<DirectorySkill>>(QStringList names, std::stop_token stop)>;

// Made on first use with every field at its default.
[[nodiscard]] Seed &seed();
// In place of the MCP catalog source.
[[nodiscard]] std::optional<CatalogSource> &connections();
// In place of the skill catalog loader.
[[nodiscard]] std::optional<SkillCatalogLoader> &skills();
// In place of the read of trending skills.
[[nodiscard]] std::optional<QList<DirectorySkill>> &trending();
// In place of the batched "about" read; empty when not set.
[[nodiscard]] About &about();
// In place of the read of skill update dates, by skill name.
[[nodiscard]] std::optional<QMap<QString, QDateTime>> &skillDates();

// Empties every slot and puts the default seed back (tests).
void reset();

} // namespace MarketplaceSources
} // namespace quenby
