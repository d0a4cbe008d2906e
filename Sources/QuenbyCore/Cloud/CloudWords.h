#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace quenby {

// The user sentences of the platform's error codes: one table, one default sentence.
namespace CloudWords {

// The maker's addresses that five sentences name. They are settings rather than text in the
// table so a deployment can point them elsewhere.
struct MakerAddresses
{
    QString billingPage;
    QString supportEmail;
};

[[nodiscard]] MakerAddresses defaultMakerAddresses();
[[nodiscard]] MakerAddresses makerAddresses();
void setMakerAddresses(MakerAddresses addresses);

// The sentence for `code` (exact, case-sensitive), or the default sentence: for a code the
// table does not know, and for one it knows that has nothing to say on this system.
[[nodiscard]] QString sentence(const QString &code);
[[nodiscard]] QString defaultSentence();
// The table's own sentence for `code`; none for a code it does not know or one it knows that
// has nothing to say on this system. For callers whose own words beat the default sentence.
[[nodiscard]] std::optional<QString> ownSentence(const QString &code);
// A refusal as every view shows it: the table's own sentence for `code`, or the code itself
// when the table has none (an unknown code, or one with nothing to say on this system). The
// code tells more than the default sentence, which would blame a connection that did answer.
[[nodiscard]] QString sentenceOrCode(const QString &code);
// Whether the table has a row for `code`, with or without a sentence.
[[nodiscard]] bool knows(const QString &code);
// Every code the table knows, in table order.
[[nodiscard]] QStringList knownCodes();

} // namespace CloudWords
} // namespace quenby
