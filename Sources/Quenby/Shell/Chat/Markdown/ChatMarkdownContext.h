#pragma once

#include "Desktop/LinkOpener.h"

#include <QUrl>

#include <functional>
#include <memory>

namespace quenby {

class ActionTimer;

// What every piece of one markdown view shares and nothing compares: how a clicked link is
// opened and where a code block's "Copied" timer comes from. The view owns it and its pieces
// hold it, so changing it reaches them all without rebuilding a block.
struct ChatMarkdownContext
{
    LinkOpener links = LinkOpener::system();
    // None takes a timer on the event loop.
    std::function<std::unique_ptr<ActionTimer>()> timers;

    void open(const QUrl &link) const { links.open(link); }
};

} // namespace quenby
