/*
 * Parses a fixed JSON text and sets the caller's three values on it, so each call gives a fresh
 * object a test can alter.
 */
#pragma once

#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

namespace quenby::test {

// One valid runtime catalogue entry, for catalogues built in tests.
inline QJsonObject adapterEntry(const QString &id, const QString &displayName = QStringLiteral("Tool"),
    const QString &command = QStringLiteral("tool"))
{
    // The json delimiter is needed because the pattern's value contains )" and would end a plain
    // raw string. No parse error is reported: malformed text would leave an entry holding just the
    // three keys inserted below.
    QJsonObject object = QJsonDocument::fromJson(R"json({
        "homeEnvironmentKey": "TOOL_HOME", "systemHome": "~/.tool",
        "install": {"kind": "npm", "package": "tool", "binary": "bin/tool", "defaultVersion": "1.0.0"},
        "environment": {}, "podEnvironment": {}, "launchArguments": [], "podArguments": [],
        "version": {"arguments": ["--version"], "pattern": "([0-9.]+)"},
        "resume": {"existing": ["{id}"], "fresh": []},
        "conversations": {"root": "c", "glob": "*", "cwdKey": "session-meta", "bundle": []},
        "credentials": {"files": [], "environment": [], "macKeychain": false},
        "classes": {"conversation": [], "never": []},
        "sandbox": "in-process"
    })json")
                             .object();
    object.insert(QStringLiteral("id"), id);
    object.insert(QStringLiteral("displayName"), displayName);
    object.insert(QStringLiteral("command"), command);
    return object;
}

} // namespace quenby::test
