#include "ConnectWords.h"

#include "Cloud/CloudWords.h"
#include "Credentials/ConnectKeyOption.h"
#include "Credentials/ConnectRuntime.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby::ConnectWords {

QString stepMacStarted(ConnectRuntime runtime)
{
    return runtime.name() + u"\u2019s sign-in started on this computer"_s;
}

QString phrase(ConnectRuntime runtime)
{
    return runtime.subscription();
}

QString connect(ConnectRuntime runtime)
{
    return u"Connect "_s + runtime.name();
}

QString signInChoice(ConnectRuntime runtime)
{
    return u"Sign in with "_s + phrase(runtime);
}

QString cardLine(ConnectRuntime runtime)
{
    if (!runtime.signsIn())
        return u"OpenCode Go or a provider\u2019s key"_s;
    QString line = phrase(runtime);
    line[0] = line[0].toUpper();
    return line;
}

QString notConnectedTitle(ConnectRuntime runtime)
{
    return runtime.name() + u" isn\u2019t connected"_s;
}

QString notConnected(ConnectRuntime runtime)
{
    return notConnectedTitle(runtime) + u". "_s + notConnectedDetail;
}

QString launchBlocked(ConnectRuntime runtime)
{
    return u"Connect "_s + runtime.name() + u" to start this agent."_s;
}

QString button(ConnectFlow::Route route, ConnectRuntime runtime)
{
    if (route == ConnectFlow::Route::key)
        return saveKey.toString();
    if (runtime == ConnectRuntime::codex)
        return u"Sign in with ChatGPT"_s;
    return u"Sign in with "_s + runtime.name();
}

QString choose(const ConnectFlow &flow, ConnectFlow::Route route)
{
    const ConnectRuntime runtime = flow.runtime();
    switch (route) {
    case ConnectFlow::Route::mac:
        return u"Your browser opens; approve it there. It\u2019s a sign-in of its own, so the one in your terminal "
               u"stays signed in."_s;
    case ConnectFlow::Route::cloud:
        return u"Your browser opens "_s + runtime.name() + u"\u2019s sign-in page; approve it, then "_s
            + (runtime == ConnectRuntime::codex ? u"enter the code Larkwell shows"_s
                                                : u"paste the code it shows back here"_s)
            + u". Nothing is installed on this computer."_s;
    case ConnectFlow::Route::key:
        break;
    }
    if (!runtime.signsIn())
        return u"Paste an OpenCode Go key, or a key from one of the providers OpenCode can use."_s;
    return u"Paste an API key. It\u2019s billed by usage, not to "_s + phrase(runtime) + u'.';
}

QString status(const ConnectFlow::Phase &phase, const ConnectFlow &flow)
{
    using Case = ConnectFlow::Phase::Case;
    static const QString waitingForBrowser = u"Waiting for you to approve the sign-in in your browser\u2026"_s;
    switch (phase.value()) {
    case Case::looking:
        return u"Looking for "_s + flow.runtime().name() + u" on this computer\u2026"_s;
    case Case::choose:
        return u"Choose how to connect, and where it\u2019s kept."_s;
    case Case::browser:
        return phase.pasteCode() ? u"Approve the sign-in in your browser. If the page shows a code, paste it here."_s
                                 : waitingForBrowser;
    case Case::cloudStarting:
        return u"Starting a sign-in in the cloud\u2026"_s;
    case Case::cloudWaiting:
        return phase.userCode() ? u"Open the page, sign in, and enter this code there."_s : waitingForBrowser;
    case Case::cloudNeedsCode:
        return u"Sign in on the page, then paste the code it shows."_s;
    case Case::key: {
        if (!phase.option())
            break;
        if (phase.option()->provider() == ConnectKeyOption::opencodeGo().provider())
            return u"Paste your OpenCode Go key."_s;
        return u"Paste your "_s + phase.option()->title() + u" API key."_s;
    }
    case Case::saving:
        return u"Saving\u2026"_s;
    case Case::done:
        return flow.runtime().name() + u" is connected, saved as "_s + phase.text()
            + u". Agents use it whenever their profile names no other credential."_s;
    case Case::failed:
        return phase.text();
    }
    return QString();
}

QString headline(const ConnectFlow::Phase &phase, const ConnectFlow &flow)
{
    switch (phase.value()) {
    case ConnectFlow::Phase::Case::done:
        return connected.toString();
    case ConnectFlow::Phase::Case::failed:
        return notConnectedHeadline.toString();
    default:
        return status(phase, flow);
    }
}

QString failure(const std::optional<QString> &error, ConnectRuntime runtime)
{
    if (error == u"cancelled"_s)
        return cancelled.toString();
    if (error) {
        const QString sentence = CloudWords::sentence(*error);
        if (sentence != CloudWords::defaultSentence())
            return sentence;
    }
    return runtime.name() + u"\u2019s sign-in didn\u2019t finish. Nothing was saved; try again."_s;
}

QString keyPrompt(const ConnectKeyOption &option)
{
    if (option.provider() == u"opencode-go"_s)
        return u"Paste your OpenCode Go key"_s;
    return u"Paste your "_s + option.title() + u" API key"_s;
}

QString getKeyAt(const ConnectKeyOption &option)
{
    const QString host = option.link().host();
    if (host.isEmpty())
        return QString();
    return getKey.toString() + u" at "_s + host;
}

} // namespace quenby::ConnectWords
