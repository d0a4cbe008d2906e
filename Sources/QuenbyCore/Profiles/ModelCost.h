#pragma once

namespace quenby {

// The price of a model in dollars per million tokens, as the platform's catalogue reports it.
// A catalogue read never yields a negative price (RuntimeModel::fromJSON leaves such a price
// out); a value built by hand is taken as given.
struct ModelCost
{
    double input = 0;
    double output = 0;

    friend bool operator==(const ModelCost &, const ModelCost &) = default;
};

} // namespace quenby
