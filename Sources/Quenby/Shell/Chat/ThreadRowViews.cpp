/*
 * Turns one conversation item into one row widget, updating the widget already on the row when it
 * fits and building a new one otherwise. Control enters at `row`, which picks the delivered block
 * or hands over to `ownItemView`, and that branches on the item's kind to the makers below. A
 * maker gathers the complete props first, then pushes them into the reused view or constructs a
 * view from them. A `reuse` that does not fit is left untouched and another widget is returned, so
 * the caller learns by comparing pointers whether the old view is still in use and has to dispose
 * of it if not.
 */
#include "Shell/Chat/ThreadRowViews.h"

#include "Conversation/ChatMarkdown.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Chat/Approval/ApprovalCard.h"
#include "Shell/Chat/DeliveredBlock.h"
#include "Shell/Chat/Markdown/ChatMarkdownCache.h"
#include "Shell/Chat/Markdown/ChatMarkdownView.h"
#include "Shell/Chat/NotConnectedCard.h"
#include "Shell/Chat/PlanList.h"
#include "Shell/Chat/PromptBubble.h"
#include "Shell/Chat/ThoughtRow.h"
#include "Shell/Chat/ThreadDivider.h"
#include "Shell/Chat/ToolBox.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitText.h"
#include "Support/TextRules.h"

#include <QLabel>

#include <type_traits>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

// `reuse` when it is a view of type T (and, when given, carries `identifier`), else none.
template<typename T> T *threadRowReused(QWidget *reuse, const QString &identifier = QString())
{
    // The cast yields null both for a null `reuse` and for a widget of another class, so one test
    // covers a row's first view and a change of kind.
    T *view = qobject_cast<T *>(reuse);
    // Notices and unknown items are both plain labels, so class alone cannot tell them apart. A
    // label named "chat-notice" is refused when "chat-unknown" is asked for, which matters because
    // the colour is given at creation and not updated on reuse.
    if (!view || (!identifier.isEmpty() && view->objectName() != identifier))
        return nullptr;
    return view;
}

// A quiet line of plain words that wraps: notices and items this app cannot draw.
QWidget *threadRowNote(const QString &identifier, const QString &text, const ConversationStyle &style,
    KitText::Token color, QWidget *reuse, QWidget *parent)
{
    QLabel *label = threadRowReused<QLabel>(reuse, identifier);
    if (!label) {
        label = KitText::label(QString(), QFont(), color, parent);
        label->setWordWrap(true);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // The reuse test compares object names, so a label is found again on the next pass only if
        // it got its name here.
        KitIdentity::setIdentifier(*label, identifier);
    }
    // Font and text are set outside the branch because a reused label may come with an older style
    // or older words.
    label->setFont(WorkspaceFont::font(style.small));
    label->setText(text);
    return label;
}

} // namespace

QWidget *ThreadRowViews::row(const ConversationItem &item, QWidget *reuse, QWidget *parent) const
{
    if (item.delivered)
        return deliveredBlock(*item.delivered, reuse, parent);
    return ownItemView(item, reuse, parent);
}

QWidget *ThreadRowViews::ownItemView(const ConversationItem &item, QWidget *reuse, QWidget *parent) const
{
    // The lambda is compiled once for each alternative of the variant, and `if constexpr` drops
    // the branches that do not match, so `kind.text` need exist only in the kinds that read it.
    // The spelled-out return type is required: the branches return different widget classes, while
    // std::visit wants one type for all alternatives.
    return std::visit(
        [&](const auto &kind) -> QWidget * {
            using Kind = std::decay_t<decltype(kind)>;
            if constexpr (std::is_same_v<Kind, ConversationItem::User>) {
                PromptBubble::Props props { .text = kind.text, .style = style };
                if (PromptBubble *bubble = threadRowReused<PromptBubble>(reuse)) {
                    bubble->setProps(std::move(props));
                    return bubble;
                }
                return new PromptBubble(std::move(props), parent);
            } else if constexpr (std::is_same_v<Kind, ConversationItem::Message>) {
                // A message that reaches this point counts as a finished reply, so its blocks come
                // from the cache. A reply still being written has to go through `agentMessage`
                // with `finished` false.
                return agentMessage(kind.text, true, reuse, parent);
            } else if constexpr (std::is_same_v<Kind, ConversationItem::Thought>) {
                // The thought's text is bounded here, before the view gets it, while the user's
                // own text above is passed on as it is.
                ThoughtRow::Props props { .text = TextRules::boundedCharacters(kind.text), .style = style };
                if (ThoughtRow *thought = threadRowReused<ThoughtRow>(reuse)) {
                    thought->setProps(std::move(props));
                    return thought;
                }
                return new ThoughtRow(std::move(props), parent);
            } else if constexpr (std::is_same_v<Kind, ConversationItem::Tools>) {
                return toolBox(kind.tools, reuse, parent);
            } else if constexpr (std::is_same_v<Kind, ConversationItem::Plan>) {
                PlanList::Props props { .entries = kind.entries, .style = style };
                if (PlanList *plan = threadRowReused<PlanList>(reuse)) {
                    plan->setProps(std::move(props));
                    return plan;
                }
                return new PlanList(std::move(props), parent);
            } else if constexpr (std::is_same_v<Kind, ConversationItem::Approval>) {
                // The props hold a shared pointer, so a card shares ownership of the store for as
                // long as it keeps them.
                ApprovalCard::Props props {
                    .store = store, .approval = kind.approval, .answered = kind.answered, .style = style, .oneLine = false
                };
                if (ApprovalCard *card = threadRowReused<ApprovalCard>(reuse)) {
                    card->setProps(std::move(props));
                    return card;
                }
                return new ApprovalCard(std::move(props), parent);
            } else if constexpr (std::is_same_v<Kind, ConversationItem::Notice>) {
                return threadRowNote(u"chat-notice"_s, kind.text, style, &WorkspaceTheme::secondary, reuse, parent);
            } else if constexpr (std::is_same_v<Kind, ConversationItem::NotConnected>) {
                // The runtime shown is worked out from the item's runtime together with the
                // connect flow, and the card then receives `connectActions` again through its
                // props.
                return notConnectedCard(NotConnectedCard::runtime(kind.runtime, connectActions), reuse, parent);
            } else if constexpr (std::is_same_v<Kind, ConversationItem::Unknown>) {
                return threadRowNote(u"chat-unknown"_s, unknownWords.toString(), style, &WorkspaceTheme::label, reuse, parent);
            } else {
                // This last branch takes whatever alternative is left. A kind newly added to the
                // variant would compile without a branch of its own and be drawn as the cleared
                // divider, so it needs one above.
                return divider(clearedWords.toString(), reuse, parent);
            }
        },
        item.kind);
}

QWidget *ThreadRowViews::deliveredBlock(const DeliveredTurn &turn, QWidget *reuse, QWidget *parent) const
{
    DeliveredBlock::Props props { .turn = turn, .style = style, .links = links, .timers = timers };
    if (DeliveredBlock *block = threadRowReused<DeliveredBlock>(reuse)) {
        block->setProps(std::move(props));
        return block;
    }
    return new DeliveredBlock(std::move(props), parent);
}

QWidget *ThreadRowViews::agentMessage(const QString &text, bool finished, QWidget *reuse, QWidget *parent) const
{
    // The text of a growing reply differs at nearly every call, so it is parsed directly and
    // leaves no entries in the cache. It is bounded first, so `streaming` and the parser work on
    // the text that will be shown.
    ChatMarkdownView::Props props { .blocks = finished
            ? ChatMarkdownCache::blocks(text)
            : ChatMarkdown::blocks(ChatMarkdown::streaming(TextRules::boundedCharacters(text))),
        .style = style,
        .links = links,
        .timers = timers };
    // No identifier is asked for, so the view that drew the reply while it was written is also
    // taken for the finished text, and the row keeps its widget.
    if (ChatMarkdownView *view = threadRowReused<ChatMarkdownView>(reuse)) {
        view->setProps(std::move(props));
        return view;
    }
    auto *view = new ChatMarkdownView(std::move(props), parent);
    view->setObjectName(u"chat-message"_s);
    return view;
}

QWidget *ThreadRowViews::toolBox(const QList<ConversationTool> &tools, QWidget *reuse, QWidget *parent) const
{
    ToolBox::Props props { .tools = tools, .style = style };
    // Reusing the box matters more than saving a widget: its rows hold which details are open, and
    // a new box would start with them closed.
    if (ToolBox *box = threadRowReused<ToolBox>(reuse)) {
        box->setProps(std::move(props));
        return box;
    }
    return new ToolBox(std::move(props), parent);
}

QWidget *ThreadRowViews::notConnectedCard(
    const std::optional<ConnectRuntime> &runtime, QWidget *reuse, QWidget *parent) const
{
    NotConnectedCard::Props props { .runtime = runtime, .style = style, .actions = connectActions };
    if (NotConnectedCard *card = threadRowReused<NotConnectedCard>(reuse)) {
        card->setProps(std::move(props));
        return card;
    }
    return new NotConnectedCard(std::move(props), parent);
}

QWidget *ThreadRowViews::divider(const QString &text, QWidget *reuse, QWidget *parent) const
{
    ThreadDivider::Props props { .text = text, .style = style };
    if (ThreadDivider *line = threadRowReused<ThreadDivider>(reuse)) {
        line->setProps(std::move(props));
        return line;
    }
    return new ThreadDivider(std::move(props), parent);
}

} // namespace quenby
