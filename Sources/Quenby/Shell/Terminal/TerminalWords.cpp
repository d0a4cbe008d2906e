/*
 * Builds the fixed English wording of a terminal tab as fresh strings, with no state behind it.
 * The counting sentences keep the singular for a count of exactly 1, so 0 would read as a plural.
 */
#include "TerminalWords.h"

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
    // No message is set here, because clipboardWriteShowing() words the one that quotes the
    // program's text.
    return { u"Allow the terminal to change your clipboard?"_s, {} };
}

Question openLink()
{
    return { u"Open this link?"_s, u"It opens this address:"_s };
}

QString clipboardWriteShowing(const QString &start)
{
    // Joined with + and not arg(), so a "%1" inside the program's text stays as it is.
    return u"The program in this tab wants to put this on your clipboard:\n“"_s + start + u"”"_s;
}

QString moreRequests(int count)
{
    return count == 1 ? u"and 1 more request"_s : u"and %1 more requests"_s.arg(count);
}

QString refusedAfterRequest(int count)
{
    // A count of 3 gives "(and 3 more requests, refused)".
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

} // namespace quenby::TerminalWords
