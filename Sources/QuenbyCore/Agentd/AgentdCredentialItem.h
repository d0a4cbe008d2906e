#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

namespace quenby {

struct PlatformCredential;

// One item the daemon keeps in this computer's keyring, as its list gives it; never the
// value. Identified by `item`.
struct AgentdCredentialItem
{
    // "kc-" and 16 lower-case hexadecimal digits.
    QString item;
    // The account credential the item belongs to.
    QString entry;
    // The credential's kind as the daemon has it ("api-key", ...).
    QString kind;
    QString label;
    QDateTime updatedAt;
    // Whether the daemon can read the value.
    bool readable = false;

    // The items, in their order, that an account credential points to: one whose id is the
    // item's entry and whose keyring item is the item itself. Only those may be adopted.
    [[nodiscard]] static QList<AgentdCredentialItem> adoptable(
        const QList<AgentdCredentialItem> &items, const QList<PlatformCredential> &credentials);

    friend bool operator==(const AgentdCredentialItem &, const AgentdCredentialItem &) = default;
};

} // namespace quenby
