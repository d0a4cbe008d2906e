#pragma once

#include <QHashFunctions>
#include <QString>

#include <cstddef>

namespace quenby {

// The unordered pair of two agents (or team members): one key names both lines of the pair.
struct LineKey
{
    // Either order gives the same key: `a` is the lesser id in code-point order.
    LineKey(const QString &first, const QString &second);

    QString a;
    QString b;

    friend bool operator==(const LineKey &, const LineKey &) = default;
};

[[nodiscard]] inline size_t qHash(const LineKey &key, size_t seed = 0) noexcept
{
    return qHashMulti(seed, key.a, key.b);
}

} // namespace quenby
