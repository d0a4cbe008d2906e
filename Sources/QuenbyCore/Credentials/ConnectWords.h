#pragma once

#include "Credentials/ConnectFlow.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace quenby {

class ConnectKeyOption;
class ConnectRuntime;

// The words of connecting a runtime: every sentence and button title of the connect sheet,
// the connect panel and the notices that send the person there. Typographic apostrophes and
// ellipses belong to the texts.
namespace ConnectWords {

inline constexpr QStringView useKey = u"Use an API key";
inline constexpr QStringView skipForNow = u"Skip for now";
inline constexpr QStringView tryAgain = u"Try again";
inline constexpr QStringView cancel = u"Cancel";
inline constexpr QStringView back = u"Back";
inline constexpr QStringView saveKey = u"Add credential";
inline constexpr QStringView openPage = u"Open the page again";
inline constexpr QStringView getKey = u"Get a key";
inline constexpr QStringView connected = u"Connected";
inline constexpr QStringView notConnectedHeadline = u"Not connected";
inline constexpr QStringView connectAgain = u"Connect again";
inline constexpr QStringView cancelled = u"The sign-in was cancelled. Nothing was saved.";
inline constexpr QStringView panelTitle = u"Runtimes";
inline constexpr QStringView panelDetail
    = u"Sign in once; agents use it whenever their profile names no other credential.";
inline constexpr QStringView whereKept = u"Where it\u2019s kept";
inline constexpr QStringView inVault = u"In Larkwell\u2019s vault";
inline constexpr QStringView onThisMac = u"Only on this computer";
inline constexpr QStringView cloudKeepsInVault = u"A sign-in in the cloud is saved in Larkwell\u2019s vault.";
inline constexpr QStringView pasteLabel = u"Code from the page";
inline constexpr QStringView pastePlaceholder = u"Paste the code here";
inline constexpr QStringView keyLabel = u"Key";
inline constexpr QStringView notConnectedDetail = u"Connect it to continue.";
inline constexpr QStringView cloudTimedOut
    = u"The sign-in took longer than 10 minutes and was stopped. Nothing was saved; try again.";

// The connect sheet's own words: the where-it's-kept switch and its hints, the cloud code
// panel, the key form and the footer buttons.
inline constexpr QStringView vaultChoice = u"Larkwell\u2019s vault";
inline constexpr QStringView localChoice = u"Only this computer";
inline constexpr QStringView vaultHint = u"Saved in Larkwell\u2019s vault, for agents anywhere.";
inline constexpr QStringView localHint = u"Agents on this computer read it from your keyring. It never leaves this "
                                         u"computer, and cloud agents can\u2019t use it.";
inline constexpr QStringView yourCode = u"Your code";
inline constexpr QStringView copyCode = u"Copy";
inline constexpr QStringView keyFor = u"Key for";
inline constexpr QStringView continueCode = u"Continue";
inline constexpr QStringView done = u"Done";
inline constexpr QStringView close = u"Close";
// The titles of the steps of a running sign-in (ConnectFlow::progress).
inline constexpr QStringView stepCloudStart = u"Start a sign-in in the cloud";
inline constexpr QStringView stepPasteCode = u"Paste the code from the page";
inline constexpr QStringView stepEnterCode = u"Enter the code on the page";
inline constexpr QStringView stepApprove = u"Approve it in your browser";
inline constexpr QStringView stepSaveInVault = u"Save it in the vault";
inline constexpr QStringView stepSave = u"Save it";
// "Codex’s sign-in started on this computer".
[[nodiscard]] QString stepMacStarted(ConnectRuntime runtime);

// What the person signs in with: "your Claude subscription", "your ChatGPT plan", and for
// OpenCode a phrase with a straight apostrophe.
[[nodiscard]] QString phrase(ConnectRuntime runtime);

// "Connect Codex".
[[nodiscard]] QString connect(ConnectRuntime runtime);
// "Sign in with your ChatGPT plan".
[[nodiscard]] QString signInChoice(ConnectRuntime runtime);
// The line of a runtime card: "Your Claude subscription", "OpenCode Go or a provider’s key".
[[nodiscard]] QString cardLine(ConnectRuntime runtime);
[[nodiscard]] QString notConnectedTitle(ConnectRuntime runtime);
[[nodiscard]] QString notConnected(ConnectRuntime runtime);
[[nodiscard]] QString launchBlocked(ConnectRuntime runtime);

// The footer button of a way.
[[nodiscard]] QString button(ConnectFlow::Route route, ConnectRuntime runtime);
// The explanation of a way, for the flow's runtime.
[[nodiscard]] QString choose(const ConnectFlow &flow, ConnectFlow::Route route);
// The status line of a phase, for the flow's runtime.
[[nodiscard]] QString status(const ConnectFlow::Phase &phase, const ConnectFlow &flow);
// "Connected" when done, "Not connected" when failed, else the status line.
[[nodiscard]] QString headline(const ConnectFlow::Phase &phase, const ConnectFlow &flow);

// The key field's prompt: "Paste your OpenCode Go key", "Paste your Anthropic API key".
[[nodiscard]] QString keyPrompt(const ConnectKeyOption &option);
// The link to the option's key page: "Get a key at console.anthropic.com"; empty when the
// page's address has no host.
[[nodiscard]] QString getKeyAt(const ConnectKeyOption &option);
// The sentence of a failed cloud sign-in from the session's error text: the cancelled
// sentence for exactly "cancelled", the platform's sentence for a code the platform's word
// table knows, else the runtime's own "didn’t finish" sentence.
[[nodiscard]] QString failure(const std::optional<QString> &error, ConnectRuntime runtime);

} // namespace ConnectWords
} // namespace quenby
