/*
 * Puts a chat thread and a reply box into fully transparent windows and records whether the view
 * keeps to the end of the conversation and whether the box takes the keys. The report is built
 * from three scenarios in turn: a reply that grows under the thread alone, messages sent through
 * the box, and a click beside the box's text. Steps change the store, the scroll position or the
 * input, let the event loop run, and then read the geometry, because layout and timers need that
 * time. The first and last scenarios share one store, while the sending scenario builds its own.
 * Widgets are used throughout, so a QApplication must exist.
 */
#include "Shell/Chat/Renders/ChatScrollCheck.h"

#include "Conversation/ConversationItem.h"
#include "Conversation/ConversationModel.h"
#include "Conversation/ConversationOutgoing.h"
#include "Renders/EventPump.h"
#include "Placement/PlatformLocation.h"
#include "Renders/SelfCheckReport.h"
#include "Shell/Board/Renders/BoardSamples.h"
#include "Shell/Kit/KitTokenGround.h"
#include "Shell/Chat/Renders/ChatCheckLines.h"
#include "Shell/Chat/ChatScrollGeometry.h"
#include "Shell/Chat/ConversationThread.h"
#include "Shell/Chat/Reply/ReplyBox.h"
#include "Shell/Chat/Reply/ReplyTextView.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Models/ConversationStore.h"
#include "Shell/Models/ConversationStream.h"
#include "Shell/Models/PlatformModel.h"
#include "Testing/CanvasProbe.h"
#include "Testing/Views.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QRect>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <chrono>
#include <cmath>
#include <memory>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace quenby::ChatScrollCheck {

namespace {

// Following holds while the end is nearer than this.
constexpr double chatScrollNear = 3;

// Runs the event loop for the given time instead of sleeping, so layout, repaints and timers go on
// while the check waits.
void chatScrollPump(double seconds)
{
    EventPump::pumpFor(EventPump::seconds(seconds), 5ms, 2ms);
}

// The cast drops the fraction, so a note can look better than its check: a distance of 3.4 is
// noted as 3 but fails the limit of 3, which is compared unrounded.
QString chatScrollWhole(double points)
{
    return QString::number(qint64(points));
}

ConversationStyle chatScrollStyle()
{
    return ConversationStyle::render();
}

// A window of the check: the ground at a fixed size, shown but invisible on a real screen.
std::unique_ptr<KitTokenGround> chatScrollWindow(const QString &title, QSize size, bool key)
{
    auto window = std::make_unique<KitTokenGround>(WorkspaceTheme::Token::surface);
    window->setWindowTitle(title);
    window->resize(size);
    // Opacity hides the window without hiding its widgets: they still count as visible, so they
    // are laid out and childAt() can find them.
    window->setWindowOpacity(0);
    if (!key)
        window->setAttribute(Qt::WA_ShowWithoutActivating);
    window->show();
    if (key) {
        window->activateWindow();
        // activateWindow() is a request that the window system may turn down. This call sets Qt's
        // own active window as well, which the focus checks depend on.
        QApplication::setActiveWindow(window.get());
    }
    return window;
}

// Gives the first reply text found under the root, or null when there is none. The view stays
// owned by its parent, so callers keep it in a QPointer.
ReplyTextView *chatScrollText(QWidget *root)
{
    for (QWidget *widget : Views::all(root)) {
        if (auto *text = qobject_cast<ReplyTextView *>(widget))
            return text;
    }
    return nullptr;
}

QString chatScrollClass(const QObject *object)
{
    return object ? QString::fromLatin1(object->metaObject()->className()) : u"nil"_s;
}

// Return in the text, as the keyboard gives it: the box sends.
void chatScrollReturn(QWidget &text)
{
    // sendEvent() delivers before it returns, so the events can live on the stack, and the text
    // has handled the press by the time the release is sent.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, u"\r"_s);
    QCoreApplication::sendEvent(&text, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, u"\r"_s);
    QCoreApplication::sendEvent(&text, &release);
}

// Text committed at the cursor as an input method commits typed text.
void chatScrollInsert(QWidget &text, const QString &words)
{
    QInputMethodEvent event;
    event.setCommitString(words);
    QCoreApplication::sendEvent(&text, &event);
}

// An item as the notes show it: its number, then its text where its kind has one.
QString chatScrollDump(const ConversationItem &item)
{
    // The requires test is settled at compile time for each kind, so a kind without a text member
    // still compiles and gives an empty string. Item 7 with the text "Done." reads "7: Done.";
    // without a text it reads "7: ".
    const QString text = std::visit(
        [](const auto &kind) -> QString {
            if constexpr (requires { kind.text; })
                return QString(kind.text);
            else
                return QString();
        },
        item.kind);
    return QString::number(item.id) + u": "_s + text;
}

// Lengthens the streamed reply by six paragraphs a step. The count lives on between calls, so the
// reply never shrinks: from 30, grow(5) ends at 60, a following grow(4) at 84 and another at 108.
// The initial 30 has to match the reply the store is given before the first call.
struct ChatScrollGrowth
{
    ConversationStore &store;
    int count = 30;

    void grow(int steps)
    {
        for (int i = 0; i < steps; ++i) {
            count += 6;
            // The whole text is set anew, but its beginning is identical to the last one, so the
            // document gets longer only at its end.
            store.stream().setText(reply(count));
            chatScrollPump(0.15);
        }
        chatScrollPump(0.4);
    }
};

// Sends twice through the box, once with the view at the end and once scrolled up, and checks
// after both that the streamed answer is followed. A hook on the store plays the service by
// echoing each prompt as a user event.
void chatScrollSend(SelfCheckReport &report)
{
    std::unique_ptr<PlatformModel> platform = BoardSamples::platform();
    std::shared_ptr<ConversationStore> store
        = ConversationStore::seeded(ConversationStore::platformSource(BoardSamples::reviewer().id, *platform),
            BoardSamples::lines().value(BoardSamples::backend().id));
    for (int n = 5; n <= 34; ++n)
        store->inject(ChatCheckLines::event(n, u"message"_s,
            u"Answer "_s + QString::number(n)
                + u": the pricing endpoint returns monthly and yearly prices, and its tests cover both."_s));
    // The events above use up 5 to 34, so 35 is the next free number. It is shared because both
    // the delayed echo and this function take numbers from it.
    auto counter = std::make_shared<qint64>(35);
    // Receiver of the echo timers: when it is destroyed on leaving the function, an echo still
    // pending is dropped.
    QObject context;
    // A weak pointer, since a shared one captured in the store's own hook would keep the store
    // alive through itself.
    const QPointer<ConversationStore> watched = store.get();
    store->setSentHook([counter, watched, &context](const ConversationOutgoing &message) {
        const auto *prompt = std::get_if<ConversationOutgoing::Prompt>(&message.payload);
        if (!prompt)
            return;
        const QString text = prompt->text;
        // The echo comes from the event loop 50 ms later, so it is never injected from inside the
        // send that called the hook.
        QTimer::singleShot(50ms, &context, [counter, watched, text] {
            if (!watched)
                return;
            watched->inject(ChatCheckLines::event(*counter, u"user"_s, text));
            ++*counter;
        });
    });
    store->setConnected(true);

    const QString name = u"Backend Developer"_s;
    std::unique_ptr<KitTokenGround> window = chatScrollWindow(name, QSize(420, 560), true);
    auto *thread = new ConversationThread(
        store, ConversationThread::Props { .style = chatScrollStyle(), .agentName = name }, window.get());
    auto *box = new ReplyBox(ReplyBox::Props { .store = store,
                                 .style = chatScrollStyle(),
                                 .agentName = name,
                                 .running = true,
                                 .hint = PlatformLocation::replyHint(std::nullopt, {}, std::nullopt) },
        window.get());
    using namespace KitLayout;
    Column({ Aligned { thread, {}, 1 }, box }).attachTo(window.get());
    thread->show();
    box->show();
    chatScrollPump(1);

    QScrollArea *area = ChatScrollGeometry::chat(window.get());
    // Becomes null if the view is destroyed while events run, which is why the uses after a pump
    // test it again.
    QPointer<ReplyTextView> text = chatScrollText(window.get());
    if (!area || !text) {
        report.check(u"send: the card is drawn"_s, false);
        return;
    }

    text->setFocus(Qt::OtherFocusReason);
    // This first message is put in through the store's draft; the second is typed into the widget.
    // Its two line breaks make the box hold three lines when it is sent.
    store->setDraft(u"Add the yearly prices too.\nAnd a test for each.\nThen tell me what changed."_s);
    chatScrollPump(0.5);
    report.note(u"send at the end: box height while typing"_s, chatScrollWhole(text ? text->height() : 0));
    if (text)
        chatScrollReturn(*text);
    // Long enough for the 50 ms echo to arrive before the first piece of the answer.
    chatScrollPump(0.6);
    for (int k = 1; k <= 6; ++k) {
        store->inject(ChatCheckLines::delta(
            u"Working on it, step "_s + QString::number(k) + u". Adding the yearly row now.\n\n"_s));
        chatScrollPump(0.12);
    }
    chatScrollPump(0.4);
    report.check(u"send at the end: the reply after sending is followed"_s,
        ChatScrollGeometry::distance(*area) < chatScrollNear);
    report.note(
        u"send at the end: from the end after the reply"_s, chatScrollWhole(ChatScrollGeometry::distance(*area)));
    const QList<ConversationItem> items = store->model().current();
    const QString last = items.isEmpty() ? u"-"_s : chatScrollDump(items.last()).left(40);
    report.note(u"send at the end: sends, draft, last, failure"_s,
        QString::number(store->sends()) + u" '"_s + store->draft() + u"' "_s + last + u' '
            + store->sendFailure().value_or(u"-"_s) + u" stream "_s
            + QString::number(store->stream().text().value_or(QString()).size()));

    // Takes the next number after the echo: with the first prompt at 35, this message is 36 and
    // the second prompt's echo becomes 37.
    store->inject(ChatCheckLines::event(*counter, u"message"_s, u"Done."_s));
    ++*counter;
    chatScrollPump(0.4);

    // Moves away from the end, so that reaching it later has to come from the send. The clamp
    // keeps a short document valid: an offset of 1200 becomes 700, one of 300 becomes 0. The note
    // below tells how far from the end this really got.
    ChatScrollGeometry::scrollTo(*area, std::max(0.0, ChatScrollGeometry::offset(*area) - 500));
    chatScrollPump(0.4);
    report.note(u"send: from the end before sending"_s, chatScrollWhole(ChatScrollGeometry::distance(*area)));
    QStringList views;
    for (QScrollArea *each : ChatScrollGeometry::scrollAreas(window.get()))
        views.append(chatScrollClass(each) + u' ' + QString::number(each->height()) + u" doc "_s
            + QString::number(each->widget() ? each->widget()->height() : 0));
    report.note(u"send: scroll views"_s, views.join(u" | "_s));
    report.note(u"send: items, document"_s,
        QString::number(store->model().current().size()) + u" items, doc "_s
            + chatScrollWhole(ChatScrollGeometry::documentHeight(*area)) + u" clip "_s
            + chatScrollWhole(ChatScrollGeometry::clipHeight(*area)) + u" class "_s + chatScrollClass(area));

    if (text) {
        text->setFocus(Qt::OtherFocusReason);
        // Committed in three pieces, with the line break on its own, because a Return key press
        // would send the message instead of breaking the line.
        chatScrollInsert(*text, u"Add the yearly prices too."_s);
        chatScrollInsert(*text, u"\n"_s);
        chatScrollInsert(*text, u"And a test for each."_s);
    }
    chatScrollPump(0.3);
    if (text)
        chatScrollReturn(*text);
    chatScrollPump(0.6);
    // Measured before any piece of the answer is injected, so growth of the reply cannot be what
    // brought the view down.
    report.check(u"send: sending reaches the end"_s, ChatScrollGeometry::distance(*area) < chatScrollNear);
    report.note(u"send: from the end after sending"_s, chatScrollWhole(ChatScrollGeometry::distance(*area)));

    for (int k = 1; k <= 8; ++k) {
        store->inject(ChatCheckLines::delta(
            QString(u"Adding the yearly row and its test, step "_s + QString::number(k) + u". "_s).repeated(6)
            + u"\n\n"_s));
        chatScrollPump(0.12);
    }
    chatScrollPump(0.4);
    report.check(u"send: the reply after sending is followed"_s, ChatScrollGeometry::distance(*area) < chatScrollNear);
    report.note(u"send: from the end after the reply"_s, chatScrollWhole(ChatScrollGeometry::distance(*area)));
    // The hook refers to the local context, so it is removed before that object goes away.
    store->setSentHook({});
}

// Clicks just left of the text, inside the box's padding, and checks that the text gets the
// keyboard focus. It needs the active window, since focusWidget() gives nothing without one.
void chatScrollFocus(const std::shared_ptr<ConversationStore> &store, SelfCheckReport &report)
{
    const QString name = u"Frontend Developer"_s;
    std::unique_ptr<KitTokenGround> window = chatScrollWindow(name, QSize(420, 120), true);
    auto *box = new ReplyBox(ReplyBox::Props { .store = store,
                                 .style = chatScrollStyle(),
                                 .agentName = name,
                                 .running = true,
                                 .hint = PlatformLocation::replyHint(std::nullopt, {}, std::nullopt) },
        window.get());
    using namespace KitLayout;
    Column({ Stretch {}, box, Stretch {} }, 0, QMargins(0, 20, 0, 20)).attachTo(window.get());
    box->show();
    chatScrollPump(0.6);

    QPointer<ReplyTextView> text = chatScrollText(window.get());
    if (!text) {
        report.check(u"the reply box's text is drawn"_s, false);
        return;
    }
    // Focus held from the start would let the check pass without the click doing anything.
    if (QWidget *focused = QApplication::focusWidget())
        focused->clearFocus();
    chatScrollPump(0.1);

    const QRect bounds(text->mapTo(window.get(), QPoint(0, 0)), text->size());
    // Five points outside the text's left edge at half its height, in window coordinates: a text
    // starting at x 24 is clicked at x 19.
    const QPoint click(bounds.left() - 5, bounds.center().y());
    // The deepest visible child at that point, or null when only the window itself is there; then
    // no click is sent and the note reads "nil".
    QPointer<QWidget> hit = window->childAt(click);
    report.note(u"padding click lands on"_s, chatScrollClass(hit.data()));
    if (hit) {
        const QPointF local = hit->mapFrom(window.get(), QPointF(click));
        const QPointF global = window->mapToGlobal(QPointF(click));
        QMouseEvent press(
            QEvent::MouseButtonPress, local, QPointF(click), global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(hit, &press);
        chatScrollPump(0.03);
        // Handling the press may destroy the widget or move it, so the pointer is tested again and
        // the local position is worked out afresh.
        if (hit) {
            QMouseEvent release(QEvent::MouseButtonRelease, hit->mapFrom(window.get(), QPointF(click)), QPointF(click),
                global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(hit, &release);
        }
    }
    chatScrollPump(0.4);
    QWidget *focused = QApplication::focusWidget();
    // The test for text matters: a destroyed text and no focused widget are both null and would
    // otherwise compare equal.
    report.check(u"a click in the box's padding gives the text the keys"_s, text && focused == text.data());
    report.note(u"first responder after the padding click"_s, chatScrollClass(focused));
}

} // namespace

// Numbered paragraphs with a blank line between them, and an empty string for 0. A longer reply
// begins with the full text of a shorter one, which lets ChatScrollGrowth extend a reply by
// setting it again.
QString reply(int paragraphs)
{
    QStringList parts;
    parts.reserve(paragraphs);
    for (int i = 1; i <= paragraphs; ++i)
        parts.append(u"Paragraph "_s + QString::number(i)
            + u": checking the cart layout at a narrow width, then the plans table, then the totals."_s);
    return parts.join(u"\n\n"_s);
}

// Runs the scenarios in order and gives back the collected results. If the first window has no
// chat scroll area, the report ends with that failure and the other scenarios are not run.
SelfCheckReport check()
{
    SelfCheckReport report(SelfCheckReport::Kind::chat);
    CanvasProbe::setEnabled(true);
    std::unique_ptr<PlatformModel> platform = BoardSamples::platform();
    const QString frontend = BoardSamples::frontend().id;
    std::shared_ptr<ConversationStore> store = ConversationStore::seeded(
        ConversationStore::platformSource(frontend, *platform), BoardSamples::lines().value(frontend));
    store->stream().setText(reply(30));

    {
        const QString name = u"Frontend Developer"_s;
        std::unique_ptr<KitTokenGround> window = chatScrollWindow(name, QSize(420, 520), false);
        auto *thread = new ConversationThread(
            store, ConversationThread::Props { .style = chatScrollStyle(), .agentName = name }, window.get());
        using namespace KitLayout;
        Column({ Aligned { thread, {}, 1 } }).attachTo(window.get());
        thread->show();
        chatScrollPump(1);

        QScrollArea *area = ChatScrollGeometry::chat(window.get());
        if (!area) {
            report.check(u"the chat's scroll view is found"_s, false);
            return report;
        }
        using namespace ChatScrollGeometry;
        report.note(u"start: from the end"_s, chatScrollWhole(distance(*area)));
        const QWidget *document = area->widget();
        // The visible part of the document in its own coordinates: the scroll offset as the top,
        // the viewport's size as the extent.
        const QRect clip(QPoint(0, int(offset(*area))), area->viewport()->size());
        report.note(u"document"_s,
            u"flipped true height "_s + chatScrollWhole(documentHeight(*area)) + u" clip "_s + QString::number(clip.x())
                + u',' + QString::number(clip.y()) + u',' + QString::number(clip.width()) + u','
                + QString::number(clip.height()) + u" class "_s + chatScrollClass(area) + u" doc "_s
                + chatScrollClass(document));

        ChatScrollGrowth growth { *store };
        growth.grow(5);
        report.check(u"following: a growing reply stays at the end"_s, distance(*area) < chatScrollNear);
        report.note(u"following: from the end after growing"_s, chatScrollWhole(distance(*area)));

        scrollTo(*area, std::max(0.0, offset(*area) - 600));
        chatScrollPump(0.4);
        // Names the window whose frames are looked up, here and in the later check that Latest is
        // gone.
        CanvasProbe::setWindow(window.get());
        report.check(u"far up: Latest shows"_s, CanvasProbe::frame(u"chat-latest"_s).has_value());

        const double before = offset(*area);
        growth.grow(4);
        const double moved = offset(*area) - before;
        // Two conditions: the offset must hold still, and the end must be far off. A view that
        // follows the growth fails the first; one that holds still close to the end fails the
        // second.
        report.check(u"scrolled up: growth leaves the view where it was"_s,
            std::abs(moved) < chatScrollNear && distance(*area) > 100);
        report.note(u"scrolled up: moved by"_s,
            chatScrollWhole(moved) + u", from the end "_s + chatScrollWhole(distance(*area)));

        // Stops 10 points short first, which is outside the following limit of 3, and then goes to
        // the end, so following has to resume from a real arrival there.
        scrollTo(*area, documentHeight(*area) - clipHeight(*area) - 10);
        chatScrollPump(0.2);
        scrollTo(*area, documentHeight(*area) - clipHeight(*area));
        chatScrollPump(0.4);
        growth.grow(4);
        report.check(u"back at the end: a growing reply is followed again"_s, distance(*area) < chatScrollNear);
        report.note(u"back at the end: from the end after growing"_s, chatScrollWhole(distance(*area)));

        // One point short is still within the limit of 3, so it has to count as being at the end.
        scrollTo(*area, documentHeight(*area) - clipHeight(*area) - 1);
        chatScrollPump(0.4);
        report.check(u"one point from the end: no Latest"_s, !CanvasProbe::frame(u"chat-latest"_s).has_value());
        report.note(u"one point from the end: from the end"_s, chatScrollWhole(distance(*area)));
        window->close();
    }

    chatScrollSend(report);
    // Uses the first scenario's store again, whose window and thread are gone by now.
    chatScrollFocus(store, report);
    return report;
}

bool run(const QString &report)
{
    return check().write(report);
}

} // namespace quenby::ChatScrollCheck
