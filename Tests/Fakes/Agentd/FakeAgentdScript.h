#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace quenby::test {

// What the fake daemon (the program "fake_agentd", Tests/Helpers) does, read from the JSON file
// named by its one argument:
//
//   {
//     "socket":  "/folder/agentd.sock",   where it listens (the folder must exist)
//     "record":  "/folder/record.jsonl",  one line per connection once it ends (below)
//     "ops":     { "<op>": BEHAVIOUR, ... },  by the request's "op"
//     "default": BEHAVIOUR                  for any other request; without one the fake
//                                           answers {"ok":false,"error":{"code":"unknown_request"}}
//     "mode":    "stateful"                 answers from a state (below) what "ops" does not
//     "state":   { ... }                    the stateful mode's state at the start
//     "stateFile": "/folder/state.json"     where the stateful mode keeps its state for a test
//   }
//
// In the stateful mode (FakeAgentdState) the fake answers as a daemon would from what it
// holds, and changes it. An op in "ops" still gets its canned behaviour, and "default" still
// answers the ops the state does not keep. The state's keys, each optional:
//
//   {
//     "now":         milliseconds since 1970 that the fake stamps on "since" and "updatedAt"
//                    (the real clock when absent)
//     "status":      the members of the status answer besides "pairing" and "image"
//     "pairing":     the status's "pairing" ({"state":"unpaired"}); "pair" sets it to
//                    {"state":"connecting", "device", "origin", "since"} and refuses with
//                    "already_paired" unless unpaired or asked to "replace"; "unpair" clears it
//     "image":       the status's "image" ({"state":"absent"}); "imageInstall" sets "downloading"
//                    unless "ready"; "imageRemove" answers "removed" = its "total" and clears it
//     "folders":     the grants "folderList" gives; "folderAdd" adds "fld-..." grants (one per
//                    path), "folderRemove" and "folderConfirm" refuse an unknown id with
//                    "folder_not_found"
//     "hostAccess":  the records "hostAccessList" gives; "hostAccessSet" sets one
//     "credentials": kept items, each {"item", "entry", "kind", "label", "updatedAt",
//                    "readable", "base64"}; "credentialPut" adds a "kc-..." item or replaces
//                    the one named, "credentialList" gives them without "base64", an unknown
//                    item is refused with "keychain_item_missing"
//     "exports":     whether the daemon reads values back (true); when false "credentialExport"
//                    is refused with "unsupported"
//   }
//
// A request that does not parse, or lacks what its op needs, gets "bad_request".
//
// BEHAVIOUR, once the request line (up to its line feed) has been read:
//
//   {
//     "reply":      "text"  or  ["text", {"repeat": "a", "times": 1048577}, ...]
//                   bytes written exactly as given (UTF-8), line feeds included; none when absent
//     "delayMs":    wait this long before writing (0)
//     "dripMs":     when above 0, write one byte at a time with this pause between bytes
//     "afterReply": "close" (the default) closes the connection once the reply is written;
//                   "hold" keeps it open, still recording, until the client closes
//   }
//
// A connection on which no byte arrives gets no reply. Each record line is
//   {"op": "<op>" or null, "received": "<every byte received, base64>"}
// and is written when the connection ends; the fake then prints "ended" on its standard
// output (after "ready" once it listens), so a test waits for that rather than for time. Keys the fake does not know
// are ignored, so a script can carry more.
struct FakeAgentdBehaviour
{
    QByteArray reply;
    int delayMs = 0;
    int dripMs = 0;
    bool hold = false;

    [[nodiscard]] static FakeAgentdBehaviour fromJSON(const QJsonObject &object);
};

struct FakeAgentdScript
{
    QString socket;
    QString record;
    QMap<QString, FakeAgentdBehaviour> ops;
    std::optional<FakeAgentdBehaviour> otherwise;
    // The state at the start, in the stateful mode only.
    std::optional<QJsonObject> state;
    QString stateFile;

    [[nodiscard]] static FakeAgentdScript fromJSON(const QJsonObject &object);
    // The behaviour for a request whose "op" is `op`.
    [[nodiscard]] FakeAgentdBehaviour behaviourFor(const std::optional<QString> &op) const;
};

// One connection as the fake recorded it.
struct FakeAgentdConnection
{
    std::optional<QString> op;
    QByteArray received;

    [[nodiscard]] QByteArray toRecordLine() const;
    // The connections of a record file's contents, in the order they ended.
    [[nodiscard]] static QList<FakeAgentdConnection> fromRecord(const QByteArray &contents);
};

} // namespace quenby::test
