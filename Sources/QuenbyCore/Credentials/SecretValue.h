#pragma once

#include <QString>

namespace quenby {

// Secrets as typed or pasted: a stored key, token or password never holds a line break.
namespace SecretValue {

// The text without any line feed, vertical tab, form feed, carriage return, next line,
// line separator or paragraph separator; the pieces around each are joined directly.
// Spaces, tabs and everything else stay, and nothing is trimmed.
[[nodiscard]] QString oneLine(const QString &text);

// The text binding of secret entry, over any two-way text binding with `value()` and
// `write()` that is made from a getter and a setter (the kit's `KitBinding<QString>`): every
// read and every write passes through `oneLine`, so a secret typed or pasted into a field
// never reaches the owner with a line break, and a stored one that holds some is shown
// without them. Nothing else is touched: no trimming, masking or length limit.
template<typename TextBinding> [[nodiscard]] TextBinding binding(TextBinding source)
{
    return TextBinding { [source] { return oneLine(source.value()); },
        [source](const QString &text) { source.write(oneLine(text)); } };
}

} // namespace SecretValue
} // namespace quenby
