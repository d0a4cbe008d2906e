/*
 * Builds canvas commands: each factory starts from the plain constructor, whose member defaults
 * zero the payload, then sets only its own kind's fields, so equality and hashing see no
 * leftovers.
 */
#include "CanvasCommand.h"

namespace quenby {

CanvasCommand::CanvasCommand(Kind kind)
    : m_kind(kind)
{
}

CanvasCommand CanvasCommand::nudge(double dx, double dy)
{
    CanvasCommand command(Kind::nudge);
    command.m_dx = dx;
    command.m_dy = dy;
    return command;
}

CanvasCommand CanvasCommand::arrange(CanvasArrangement arrangement)
{
    CanvasCommand command(Kind::arrange);
    command.m_arrangement = arrangement;
    return command;
}

CanvasCommand CanvasCommand::card(int index)
{
    CanvasCommand command(Kind::card);
    command.m_index = index;
    return command;
}

} // namespace quenby
