/*
 * Works out the texts and the content zoom arithmetic of a board's tool cards, holding no changing
 * state. A zoom is read from a card, stepped, and written into a copy of the card, while font and
 * layout sizes follow from the zoom passed in.
 */
#include "BoardTools.h"

#include "Board/BoardCard.h"
#include "Board/PlatformPort.h"
#include "Platform/PlatformTerminalMessage.h"

#include <algorithm>
#include <cmath>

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

namespace {

const QString kBoardToolsZoomKey = BoardCard::zoomKey.toString();

} // namespace

bool pureScaled(QStringView kind)
{
    return kind != BoardCard::terminalKind && kind != BoardCard::webKind;
}

bool pureScaled(const BoardCard &card)
{
    return pureScaled(QStringView(card.kind));
}

double contentZoom(const BoardCard &card)
{
    const std::optional<double> zoom = card.extra.value(kBoardToolsZoomKey).number();
    // Clamping would let a NaN through, so it is caught first; an infinite zoom also reads as 1,
    // not as a limit.
    if (!zoom || !std::isfinite(*zoom))
        return 1;
    return std::clamp(*zoom, zoomRange.lower, zoomRange.upper);
}

double zoomed(double zoom, int step)
{
    if (step == 0)
        return 1;
    const double next = step > 0 ? zoom * zoomStep : zoom / zoomStep;
    // One step out from 1 gives 0.8696, kept as 0.87; one step in from 2.4 gives 2.76, held to
    // 2.5.
    return std::clamp(std::round(next * 1000) / 1000, zoomRange.lower, zoomRange.upper);
}

BoardCard withContentZoom(BoardCard card, double zoom)
{
    if (zoom == 1)
        card.extra.remove(kBoardToolsZoomKey);
    else
        card.extra.insert(kBoardToolsZoomKey, JSONValue(zoom));
    return card;
}

double terminalFont(double zoom)
{
    // At zoom 1.15, 13 points become 14.95; doubled, rounded to 30 and halved, that is 15.
    return std::clamp(std::round(terminalFontSize * 2 * zoom) / 2, terminalFontMinimum, terminalFontMaximum);
}

CanvasSize laidOut(CanvasSize size, double zoom)
{
    // The floor keeps the divisor above zero.
    const double z = std::isfinite(zoom) && zoom > smallestLayoutZoom ? zoom : smallestLayoutZoom;
    return { size.w / z, size.h / z };
}

} // namespace quenby::BoardTools
