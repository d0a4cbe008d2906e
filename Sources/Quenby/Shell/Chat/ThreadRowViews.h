#pragma once

#include "Conversation/ConversationItem.h"
#include "Credentials/ConnectRuntime.h"
#include "Shell/Chat/ConnectActions.h"
#include "Shell/Chat/ConversationStyle.h"
#include "Desktop/LinkOpener.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace quenby {

class ActionTimer;
class ConversationStore;

// What each conversation item looks like as a row of the thread, for one surface: its
// style, the store its approval cards answer through and the connect flow it hosts. Every
// maker takes the view a row shows now and brings it up to date in place when it is of the
// right kind (so a tool row keeps its opened detail while its status changes), or makes a
// new one under `parent`.
struct ThreadRowViews
{
    // The line an item of a kind this app cannot draw reads.
    static constexpr QStringView unknownWords = u"Something the app can\u2019t show yet.";
    // The divider where the conversation was cleared.
    static constexpr QStringView clearedWords = u"Cleared: a new conversation starts here";

    ConversationStyle style;
    std::optional<ConnectActions> connectActions;
    std::shared_ptr<ConversationStore> store;
    // How links clicked in agent text open.
    LinkOpener links = LinkOpener::system();
    // Makes the timers of the pieces that wait (a code block's "Copied"); none takes one on
    // the event loop.
    std::function<std::unique_ptr<ActionTimer>()> timers;

    // The delivered block when the item carries a delivered turn (its own kind is then not
    // drawn), else the view of its kind.
    [[nodiscard]] QWidget *row(const ConversationItem &item, QWidget *reuse, QWidget *parent) const;
    [[nodiscard]] QWidget *ownItemView(const ConversationItem &item, QWidget *reuse, QWidget *parent) const;
    [[nodiscard]] QWidget *deliveredBlock(const DeliveredTurn &turn, QWidget *reuse, QWidget *parent) const;
    // A reply as Markdown: a finished one parsed once and remembered, one being written
    // parsed afresh, without a trailing line of bare markup. Either way each of its characters
    // is kept as TextRules::boundedCharacters keeps it.
    [[nodiscard]] QWidget *agentMessage(const QString &text, bool finished, QWidget *reuse, QWidget *parent) const;
    [[nodiscard]] QWidget *toolBox(const QList<ConversationTool> &tools, QWidget *reuse, QWidget *parent) const;
    [[nodiscard]] QWidget *notConnectedCard(
        const std::optional<ConnectRuntime> &runtime, QWidget *reuse, QWidget *parent) const;
    [[nodiscard]] QWidget *divider(const QString &text, QWidget *reuse, QWidget *parent) const;
};

} // namespace quenby
