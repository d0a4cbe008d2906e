/*
 * Describes the sidebar entries the tour previews, with one constant table behind every function.
 * The text getters go through sidebarItemRow(), which indexes by the enum value, while fromRaw()
 * searches by name and all() lists the rows in table order.
 */
#include "TourSidebarItem.h"

#include "Support/WordTable.h"

#include <array>

using namespace Qt::Literals::StringLiterals;

namespace quenby::TourSidebarItems {

namespace {

// Name, label and glyph are separate columns because they can differ: thisMac has the raw name
// "thisMac", the title "Devices" and the glyph "mac". Code that stores or compares an item should
// use the raw name, not the title.
struct SidebarItemRow
{
    TourSidebarItem value;
    QStringView raw;
    QStringView title;
    QStringView glyph;
    QStringView symbol;
    QStringView opens;
};

// The thisMac entry keeps its case name in code; the sidebar labels it Devices.
constexpr std::array<SidebarItemRow, 4> kSidebarItemRows { {
    { TourSidebarItem::agents, u"agents", u"Agents", u"agents", u"cube.transparent",
        u"Every agent, where it runs and what it\u2019s doing" },
    { TourSidebarItem::profiles, u"profiles", u"Profiles", u"profiles", u"slider.horizontal.3",
        u"What each agent is. Start agents from here." },
    { TourSidebarItem::credentials, u"credentials", u"Credentials", u"credentials", u"key.horizontal",
        u"Sign-ins and API keys agents use" },
    { TourSidebarItem::thisMac, u"thisMac", u"Devices", u"mac", u"laptopcomputer",
        u"The computers agents run on, and this computer\u2019s space" },
} };

const SidebarItemRow &sidebarItemRow(TourSidebarItem item)
{
    // There is no range check, so the item must be a named case and each row must sit at the
    // position of its enum value.
    return kSidebarItemRows[static_cast<size_t>(item)];
}

} // namespace

QList<TourSidebarItem> all()
{
    QList<TourSidebarItem> items;
    // Reordering the rows would change this list as well as the look-ups.
    for (const SidebarItemRow &row : kSidebarItemRows)
        items.append(row.value);
    return items;
}

QString raw(TourSidebarItem item)
{
    return sidebarItemRow(item).raw.toString();
}

std::optional<TourSidebarItem> fromRaw(QStringView raw)
{
    return caseOf(kSidebarItemRows, raw);
}

QString title(TourSidebarItem item)
{
    return sidebarItemRow(item).title.toString();
}

QString glyph(TourSidebarItem item)
{
    return sidebarItemRow(item).glyph.toString();
}

QString symbol(TourSidebarItem item)
{
    return sidebarItemRow(item).symbol.toString();
}

QString opens(TourSidebarItem item)
{
    return sidebarItemRow(item).opens.toString();
}

} // namespace quenby::TourSidebarItems
