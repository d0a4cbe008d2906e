/*
 * Maps each memory policy to its stored word, its title and its time limit. fromRaw compares
 * against raw for the policies that all lists, so a new policy has to be added to that list as
 * well as to the switches.
 */
#include "Dictation/MemoryPolicy.h"

namespace quenby::MemoryPolicies {

QList<MemoryPolicy> all()
{
    return { MemoryPolicy::economical, MemoryPolicy::balanced, MemoryPolicy::ready };
}

QString raw(MemoryPolicy policy)
{
    switch (policy) {
    case MemoryPolicy::economical:
        return QStringLiteral("economical");
    case MemoryPolicy::balanced:
        return QStringLiteral("balanced");
    case MemoryPolicy::ready:
        return QStringLiteral("ready");
    }
    // Reached only by a value outside the enumerators.
    return {};
}

std::optional<MemoryPolicy> fromRaw(const QString &raw)
{
    for (const MemoryPolicy policy : all()) {
        if (MemoryPolicies::raw(policy) == raw)
            return policy;
    }
    return std::nullopt;
}

QString title(MemoryPolicy policy)
{
    switch (policy) {
    case MemoryPolicy::economical:
        return QStringLiteral("After every dictation");
    case MemoryPolicy::balanced:
        // This text and the 60.0 in seconds are written separately and must change together.
        return QStringLiteral("After 60 seconds");
    case MemoryPolicy::ready:
        return QStringLiteral("Keep ready");
    }
    return {};
}

std::optional<double> seconds(MemoryPolicy policy)
{
    switch (policy) {
    case MemoryPolicy::economical:
        // Zero is a real limit, unlike none, so callers must test for presence rather than for a
        // non-zero value.
        return 0.0;
    case MemoryPolicy::balanced:
        return 60.0;
    case MemoryPolicy::ready:
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace quenby::MemoryPolicies
