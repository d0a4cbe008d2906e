#pragma once

#include "Pods/CloudDefinition.h"
#include "Runtimes/SetupItem.h"
#include "Runtimes/SetupProvider.h"
#include "Support/JSONValue.h"

#include <QByteArray>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <utility>
#include <variant>

namespace quenby {

struct DefinitionImportReport;

// Bringing a runtime's own setup into a cloud agent-type definition. A secret never goes into
// the definition: a value that holds or looks like a credential is written as a reference,
// "key:" and a key name, and every name referred to is handed back so the person can be
// asked to save the keys that are missing.
//
// Pure functions, callable from any thread.
namespace SetupToDefinition {

// A value together with the key names it refers to.
using SecretSafeValue = std::pair<JSONValue, QSet<QString>>;

// True when the value holds a credential: a non-empty text that is not already a key
// reference under a name that speaks of credentials, or a text in which a known token form is
// found; objects by their members under their own keys, arrays by their elements under the
// array's name.
[[nodiscard]] bool holdsCredential(const JSONValue &value, const QString &name);

// True when the name speaks of secrets, or the value has the shape of a generated secret:
// 24 or more characters without a space, with a number and a letter, not an address or a path.
[[nodiscard]] bool looksSecret(const QString &name, const QString &value);

// The value to store under `name`, and the key names it refers to. `keyPrefix` (a server's
// name, for its headers) goes before the name when a key name is made for the value itself.
[[nodiscard]] SecretSafeValue secretSafe(
    const QString &name, const JSONValue &value, const std::optional<QString> &keyPrefix = std::nullopt);

// An MCP server with the values of its "env" and "headers" objects made safe; the other
// members are left as they are.
[[nodiscard]] SecretSafeValue withoutSecrets(const JSONValue::Object &server, const QString &name);

// A valid key name made from any text: upper case, every character but ASCII letters and
// digits turned into "_", leading non-letters dropped, "IMPORTED_" before a reserved name,
// at most 64 characters; "IMPORTED_VALUE" when no letter is left.
[[nodiscard]] QString keyName(const QString &text);

// Environment names that are never imported and never used as key names as they stand.
[[nodiscard]] bool reservedEnvironment(const QString &name);

// --- Folding scanned items into a definition ---

// The files of an item by their path relative to the item (one entry for a single file);
// nothing when there is nothing to read.
using ReadFunction = std::function<std::optional<QMap<QString, QByteArray>>(const SetupItem &)>;

// Why one item was not brought over, as one user sentence.
struct RefusalReason
{
    QString text;
    friend bool operator==(const RefusalReason &, const RefusalReason &) = default;
};

struct Result
{
    CloudDefinition definition;
    // Item ids, in input order.
    QStringList imported;
    QStringList already;
    // Item id to its refusal sentence.
    QMap<QString, QString> refused;
    // Key names the written values refer to that the account does not hold yet, ascending.
    QStringList keysToSave;

    friend bool operator==(const Result &, const Result &) = default;
};

// A setting's place and value: the file label ("settings.json", "config.toml"), the
// top-level key and the value.
struct RawSetting
{
    QString file;
    QString key;
    JSONValue value;
    friend bool operator==(const RawSetting &, const RawSetting &) = default;
};

// A single file read for an item is at most this large; a skill's files are read only up to
// the size a skill may carry, and at most this many of them.
inline constexpr qint64 maxItemFileBytes = 1024 * 1024;
inline constexpr qsizetype maxSkillFolderFiles = 200;
// How deep a skill folder is walked.
inline constexpr int maxSkillFolderDepth = 16;

// Claude Code's hook events the cloud runs, to the definition's event names.
[[nodiscard]] const QMap<QString, QString> &hookEvents();

// Folds the items into `definition`, in order, each seeing what the earlier ones left. An
// item is imported, found already there, or refused with one sentence; nothing fails the
// whole. No credential is written as it stands: settings that hold one are refused, and
// environment and header values that look secret become key references.
[[nodiscard]] Result merge(const QList<SetupItem> &items, const ReadFunction &read, const CloudDefinition &definition,
    const QSet<QString> &savedKeys);

// Reads an item's files under `userHome`: a file, or a folder's regular files (hidden ones
// skipped), never through a link that leads out of the runtime's home or the folder.
[[nodiscard]] ReadFunction reader(const QString &userHome);

// "~/" and the runtime's home folder name.
[[nodiscard]] QString home(SetupProvider provider);

// The place and value of a setting, theme or profile item, or why it cannot be taken.
[[nodiscard]] std::variant<RawSetting, RefusalReason> rawSettingValue(const SetupItem &item);

// The definition's server object of an MCP server item ("url" with "headers", or "command"
// with "args" and "env"); `codexEnv` holds Codex's separate environment tables by server
// name. Nothing when the item cannot be read as a server.
[[nodiscard]] std::optional<JSONValue::Object> mcpServer(
    const SetupItem &item, const QMap<QString, QVariantMap> &codexEnv);

// Whether a server's address or arguments carry a credential in the clear: a known token
// form, a password in the address, a query parameter or a "--name value" argument whose name
// speaks of credentials. References to environment variables ("${NAME}") are no credential.
[[nodiscard]] bool serverHoldsCredential(const JSONValue::Object &server);

// --- Taking an import back ---

struct UndoPlan
{
    CloudDefinition definition;
    qint64 version = 0;
    friend bool operator==(const UndoPlan &, const UndoPlan &) = default;
};

class UndoRefusal
{
public:
    enum Case { nothingToUndo, changedSince, otherAccount };

    UndoRefusal(Case value) noexcept
        : m_value(value)
    { }

    static const std::array<UndoRefusal, 3> allCases;

    [[nodiscard]] Case value() const noexcept { return m_value; }
    [[nodiscard]] QString sentence() const;

    friend bool operator==(const UndoRefusal &, const UndoRefusal &) = default;

private:
    Case m_value;
};

[[nodiscard]] size_t qHash(const UndoRefusal &value, size_t seed = 0) noexcept;

// The document and version to save to take the import back, or why it cannot be. Reads and
// writes nothing.
[[nodiscard]] std::variant<UndoPlan, UndoRefusal> undo(
    const DefinitionImportReport &report, qint64 currentVersion, const std::optional<QString> &account);

} // namespace SetupToDefinition
} // namespace quenby
