/*
 * Turns the appearance choice into its stored word and back through one table, and into the look
 * to draw in.
 */
#include "Design/AppAppearance.h"

#include "Support/WordTable.h"

namespace quenby {

namespace {

constexpr WordTable<AppAppearance, 3> appearanceWords { {
    { AppAppearance::light, u"light" },
    { AppAppearance::dark, u"dark" },
    { AppAppearance::system, u"system" },
} };

} // namespace

QString appAppearanceRaw(AppAppearance appearance)
{
    // The fallback is reached only by a value with no row in the table.
    return wordOf(appearanceWords, appearance).value_or(u"light").toString();
}

std::optional<AppAppearance> appAppearanceFromRaw(QStringView raw)
{
    return caseOf(appearanceWords, raw);
}

std::optional<Appearance> nativeAppearance(AppAppearance appearance)
{
    switch (appearance) {
    case AppAppearance::light:
        return Appearance::light;
    case AppAppearance::dark:
        return Appearance::dark;
    case AppAppearance::system:
        // Falls out to the absent result below, which callers read as no override.
        break;
    }
    return std::nullopt;
}

} // namespace quenby
