#pragma once

#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace quenby {

// The catalogue entry of one coding-agent runtime's command-line tool: how it is named,
// installed, started, resumed and versioned, where it keeps its home, conversations and
// sign-in, and which files of its home belong to which class. Entries come only from the
// runtime catalogue file and are never made or changed at run time.
struct AgentAdapter
{
    struct Install
    {
        QString kind;
        // Also the one package whose install scripts are allowed to run.
        QString package;
        // The executable, relative to an installed version's folder.
        QString binary;
        QString defaultVersion;

        [[nodiscard]] static Install decode(const QJsonObject &object);
        [[nodiscard]] QJsonObject encode() const;
        friend bool operator==(const Install &, const Install &) = default;
    };

    struct VersionProbe
    {
        QStringList arguments;
        QString pattern;

        // The version in the tool's output: the first capture group of the first match, or
        // the whole match when the pattern has no group. Nothing when the pattern does not
        // compile, nothing matches, or the text taken is empty.
        [[nodiscard]] std::optional<QString> parse(const QString &output) const;

        [[nodiscard]] static VersionProbe decode(const QJsonObject &object);
        [[nodiscard]] QJsonObject encode() const;
        friend bool operator==(const VersionProbe &, const VersionProbe &) = default;
    };

    struct Resume
    {
        // Templates that resume a conversation; the placeholder {id} is its id.
        QStringList existing;
        QStringList fresh;

        // With a conversation id, the `existing` templates filled with `values` plus "id"
        // (the given id wins over one already in `values`); without one, the `fresh`
        // templates filled with `values` as they are.
        [[nodiscard]] QStringList arguments(
            const std::optional<QString> &conversation, QMap<QString, QString> values) const;

        [[nodiscard]] static Resume decode(const QJsonObject &object);
        [[nodiscard]] QJsonObject encode() const;
        friend bool operator==(const Resume &, const Resume &) = default;
    };

    struct Conversations
    {
        // How the working folder of a conversation file is learned.
        enum class CWDKey { escapedAbsolutePath, sessionMeta };

        QString root;
        QString glob;
        CWDKey cwdKey = CWDKey::escapedAbsolutePath;
        QStringList bundle;

        [[nodiscard]] static QString text(CWDKey key);
        [[nodiscard]] static std::optional<CWDKey> cwdKeyFromText(const QString &text);

        [[nodiscard]] static Conversations decode(const QJsonObject &object);
        [[nodiscard]] QJsonObject encode() const;
        friend bool operator==(const Conversations &, const Conversations &) = default;
    };

    struct Credentials
    {
        // Path patterns, relative to the runtime's home, of its sign-in files.
        QStringList files;
        // Names of environment variables that carry the runtime's credentials.
        QStringList environment;
        bool macKeychain = false;

        [[nodiscard]] static Credentials decode(const QJsonObject &object);
        [[nodiscard]] QJsonObject encode() const;
        friend bool operator==(const Credentials &, const Credentials &) = default;
    };

    struct Classes
    {
        QStringList conversation;
        QStringList never;

        [[nodiscard]] static Classes decode(const QJsonObject &object);
        [[nodiscard]] QJsonObject encode() const;
        friend bool operator==(const Classes &, const Classes &) = default;
    };

    enum class Sandbox { inProcess, osLevel };

    [[nodiscard]] static QString text(Sandbox sandbox);
    [[nodiscard]] static std::optional<Sandbox> sandboxFromText(const QString &text);

    QString id;
    QString displayName;
    QString command;
    QString homeEnvironmentKey;
    // "~/" and a path under a home folder, or an absolute path.
    QString systemHome;
    Install install;
    QMap<QString, QString> environment;
    QMap<QString, QString> podEnvironment;
    QStringList launchArguments;
    QStringList podArguments;
    VersionProbe version;
    Resume resume;
    Conversations conversations;
    Credentials credentials;
    std::optional<QString> configProjection;
    std::optional<QString> history;
    Classes classes;
    Sandbox sandbox = Sandbox::inProcess;

    // Throws DecodingError naming the key at fault.
    [[nodiscard]] static AgentAdapter decode(const QJsonObject &object);
    // "configProjection" and "history" are written only when present.
    [[nodiscard]] QJsonObject encode() const;
    friend bool operator==(const AgentAdapter &, const AgentAdapter &) = default;

    // The last non-empty component of `systemHome`; empty when there is none.
    [[nodiscard]] QString systemHomeName() const;
    // `systemHome` under the given home folder when it starts with "~/", else as it stands.
    [[nodiscard]] QUrl systemHomeURL(const QUrl &home) const;

    // Fills argument templates from `values`. A template whose placeholder has no value is
    // dropped, and so is a literal option ("-x") written immediately before it.
    [[nodiscard]] static QStringList substitute(const QStringList &templates, const QMap<QString, QString> &values);
};

} // namespace quenby
