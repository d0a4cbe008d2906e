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
    return { u"Allow the terminal to change your clipboard?"_s, {} };
}

QString allow()
{
    return u"Allow"_s;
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
