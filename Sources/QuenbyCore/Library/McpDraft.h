#pragma once

#include "Platform/PlatformCredential.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QUuid>

#include <array>
#include <optional>

namespace quenby {

struct PlatformMcp;

// The editable form of a connection (an MCP server) before it is saved: every part is plain
// text a sheet binds its inputs to. It is the one place a connection is checked before it
// reaches the platform. Every member recomputes from the fields when read.
struct McpDraft
{
    // How a connection's server runs; also the ways a catalog entry offers.
    enum class Kind { remote, npm, pypi };

    // The kinds in their listed order.
    [[nodiscard]] static const std::array<Kind, 3> &kinds();
    [[nodiscard]] static QString rawValue(Kind kind);
    // "remote", "npm" or "pypi", exactly; anything else gives none.
    [[nodiscard]] static std::optional<Kind> kindFromRawValue(QStringView raw);

    // An environment variable (package) or request header (remote). A secret value goes to
    // the vault, and the definition names the credential in its place.
    struct InputRow
    {
        // A fresh random identity.
        InputRow(QString name, bool secret, QString value);

        bool operator==(const InputRow &) const = default;

        QUuid id;
        QString name;
        bool secret = false;
        QString value;
    };

    // The vault credential of one secret row, with the value to store under it.
    struct SecretCredential
    {
        PlatformCredential entry;
        QString value;
        bool operator==(const SecretCredential &) const = default;
    };

    McpDraft(QString title, Kind kind);

    // The connection id: `fixedId` when set, else made from the title ("My GitHub (2)" gives
    // "my-github-2", "123" gives the empty text).
    [[nodiscard]] QString id() const;
    // Every reason the draft cannot be saved, in check order; empty when it can.
    [[nodiscard]] QStringList problems() const;
    [[nodiscard]] bool canAdd() const;
    // The definition; none while any problem stands.
    [[nodiscard]] std::optional<PlatformMcp> server() const;
    // One vault credential per secret row, in row order.
    [[nodiscard]] QList<SecretCredential> secretCredentials() const;

    // Pieces between commas and line breaks, trimmed of blanks, empty ones dropped.
    [[nodiscard]] static QStringList list(const QString &text);
    // Pieces between white space; no quoting.
    [[nodiscard]] static QStringList words(const QString &text);

    // The vault credential id and key name of a connection's input: the id, "-" and the
    // name slugged, cut to 40 characters; "MCP_" and id "_" name upper-cased.
    [[nodiscard]] static QString credentialId(const QString &connectionId, const QString &inputName);
    [[nodiscard]] static QString credentialKey(const QString &connectionId, const QString &inputName);

    // The whole-text rules for a PyPI package name and an exact (pinned) version. Other code
    // that puts a catalog's package or version into an address checks them here, so "." and
    // ".." never reach a path.
    [[nodiscard]] static bool isPypiPackage(const QString &name);
    [[nodiscard]] static bool isExactVersion(const QString &version);

    [[nodiscard]] static QString versionHint();
    [[nodiscard]] static QString httpsHint();
    [[nodiscard]] static QString secretHint();

    bool operator==(const McpDraft &) const = default;

    QString title;
    Kind kind;
    QString url;
    QString transport;
    QString package;
    QString version;
    QString bin;
    QString args;
    QList<InputRow> inputs;
    QString hosts;
    QString include;
    QString exclude;
    // An id chosen elsewhere (a saved connection's, a free catalog id) that replaces the one
    // made from the title, even when empty.
    std::optional<QString> fixedId;
};

} // namespace quenby
