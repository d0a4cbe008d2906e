#include "BoardTools.h"

#include "Board/PlatformPort.h"
#include "Platform/PlatformTerminalMessage.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby::BoardTools {

QString portLabel(const PlatformPort &port)
{
    const QString number = QString::number(port.port);
    return port.process ? number + u" · "_s + *port.process : number;
}

QString noPorts(bool asleep)
{
    return asleep ? u"Asleep. Message it or open its terminal to wake it, then refresh."_s
                  : u"Nothing is being served yet. Start a server in its terminal, then refresh."_s;
}

QString refusal(const QString &code)
{
    return PlatformTerminalMessage::words(code, PlatformTerminalMessage::Stream::port);
}

} // namespace quenby::BoardTools
