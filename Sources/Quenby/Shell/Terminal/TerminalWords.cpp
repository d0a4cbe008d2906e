#include "TerminalWords.h"

#include "Cloud/CloudWords.h"
#include "CommandLine/PlatformCLI.h"
#include "Platform/PlatformTerminalMessage.h"

#include <QHash>

using namespace Qt::Literals::StringLiterals;

namespace quenby::TerminalWords {

Question pasteLines()
{
    return { u"Paste multiple lines?"_s, u"Pasting these lines may run commands in the terminal."_s };
}

Question clipboardRead()
{
    return { u"Allow terminal clipboard access?"_s, u"The program in this tab requested your clipboard."_s };
}

Question clipboardWrite()
{
    return { u"Allow the terminal to change your clipboard?"_s, {} };
}

Question openLink()
{
    return { u"Open this link?"_s, u"It opens this address:"_s };
}

QString clipboardWriteShowing(const QString &start)
{
    return u"The program in this tab wants to put this on your clipboard:\n“"_s + start + u"”"_s;
}

QString moreRequests(int count)
{
    return count == 1 ? u"and 1 more request"_s : u"and %1 more requests"_s.arg(count);
}

QString refusedAfterRequest(int count)
{
    return u"("_s + moreRequests(count) + u", refused)"_s;
}

QString refusedDuringPaste(int count)
{
    return count == 1 ? u"(1 clipboard request from the program, refused)"_s
                      : u"(%1 clipboard requests from the program, refused)"_s.arg(count);
}

QString allow()
{
    return u"Allow"_s;
}
QString alwaysAllowHere()
{
    return u"Always Allow Here"_s;
}
QString open()
{
    return u"Open"_s;
}
QString cancel()
{
    return u"Cancel"_s;
}
QString label()
{
    return u"Terminal"_s;
}

namespace {

// The attach command's own exit codes that end it before any stream could (PlatformCLI's
// table), and what each means for the tab.
const QHash<int, QString> &attachExitSentences()
{
    static const QHash<int, QString> sentences {
        { PlatformCLI::exitUsage, u"This agent can't be found any more. The Agents page lists the ones there are."_s },
        { PlatformCLI::exitConflicts, u"The agent's machine refused this terminal."_s },
        { PlatformCLI::exitStillRunning, u"The connection to this terminal kept dropping. Try again in a moment."_s },
        { PlatformCLI::exitNotSignedIn, CloudWords::sentence(u"sign_in_required"_s) },
        { PlatformCLI::exitHangUp, u"The terminal was closed."_s },
        { PlatformCLI::exitTerminated, u"The terminal was closed."_s },
    };
    return sentences;
}

} // namespace

QString shellEnded(const std::optional<AttachEnding> &ending, int exitCode)
{
    if (ending) {
        switch (ending->kind) {
        case AttachEnding::Kind::exited:
            if (!ending->code)
                return u"The agent's machine closed this terminal."_s;
            if (*ending->code == 0)
                return u"The shell ended."_s;
            return u"The shell ended with exit code %1."_s.arg(*ending->code);
        case AttachEnding::Kind::refused:
            return PlatformTerminalMessage::words(ending->reason);
        case AttachEnding::Kind::dropping:
            return attachExitSentences().value(PlatformCLI::exitStillRunning);
        }
    }
    if (const auto found = attachExitSentences().constFind(exitCode); found != attachExitSentences().cend())
        return *found;
    if (exitCode == PlatformCLI::exitDone)
        return u"The terminal ended."_s;
    return u"The terminal ended with exit code %1."_s.arg(exitCode);
}

} // namespace quenby::TerminalWords
