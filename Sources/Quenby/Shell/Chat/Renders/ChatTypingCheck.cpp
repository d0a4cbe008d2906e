/*
 * Posts a whole sentence as key events to a real reply box and then runs the event loop by hand
 * until the text has arrived or the wait runs out. A Scene builds the chat and the box over one
 * shared store, so the check can compare the sentence first with the box's text and then with the
 * store's draft. check() makes a fresh Scene for each case and must call textView() before text(),
 * which reads only the view already found.
 */
#include "Shell/Chat/Renders/ChatTypingCheck.h"

#include "Renders/EventPump.h"
#include "Placement/PlatformLocation.h"
#include "Renders/SelfCheckReport.h"
#include "Shell/Board/Renders/BoardSamples.h"
#include "Shell/Kit/KitTokenGround.h"
#include "Shell/Chat/Renders/ChatCheckLines.h"
#include "Shell/Chat/ConversationThread.h"
#include "Shell/Chat/Reply/ReplyBox.h"
#include "Shell/Chat/Reply/ReplyTextView.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Models/ConversationStore.h"
#include "Shell/Models/PlatformModel.h"
#include "Testing/Views.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPointer>

#include <chrono>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace quenby::ChatTypingCheck {

namespace {

constexpr int chatTypingWidth = 520;
constexpr int chatTypingHeight = 760;
// A burst that has not landed by then never will: the mean then shows the wait.
constexpr double chatTypingGiveUp = 30;
// Waits in seconds, for the first layout, the focus change, the time after the last key, and the
// draft, which is read later than the text.
constexpr double chatTypingSettle = 1.5;
constexpr double chatTypingFocusSettle = 0.2;
constexpr double chatTypingTail = 0.05;
constexpr double chatTypingDraftLag = 0.6;

} // namespace

const QList<Case> &cases()
{
    static const QList<Case> all { { u"empty conversation"_s, 0 }, { u"200 messages"_s, 200 } };
    return all;
}

QByteArray answerLine(int n)
{
    return ChatCheckLines::event(n, u"message"_s,
        u"Answer "_s + QString::number(n)
            + u": the **pricing** endpoint returns `monthly` and `yearly` prices.\n\n- its tests cover both\n- the totals round to cents"_s);
}

void pump(double seconds)
{
    EventPump::pumpFor(EventPump::seconds(seconds), 1ms, 500us);
}

void postBurst(QWidget &target, QStringView text)
{
    // Goes by UTF-16 unit, so a character outside the basic plane would arrive as two keys. The
    // key code is 0 and the character travels as the event's text. The queue owns and deletes a
    // posted event, hence the bare `new`.
    for (const QChar character : text) {
        const QString typed(character);
        QCoreApplication::postEvent(&target, new QKeyEvent(QEvent::KeyPress, 0, Qt::NoModifier, typed));
        QCoreApplication::postEvent(&target, new QKeyEvent(QEvent::KeyRelease, 0, Qt::NoModifier, typed));
    }
}

// The window is declared after the store and the platform, so it is destroyed before them, with
// the views that use them. `text` does not own the view and turns null when the view is deleted.
struct Scene::Parts
{
    std::unique_ptr<PlatformModel> platform;
    std::shared_ptr<ConversationStore> store;
    std::unique_ptr<KitTokenGround> window;
    QPointer<ReplyTextView> text;
};

Scene::Scene(int extraMessages)
    : m_parts(std::make_unique<Parts>())
{
    m_parts->platform = BoardSamples::platform();
    const PlatformAgent &reviewer = BoardSamples::reviewer();
    // With no extra messages the store starts empty; otherwise it starts with the backend agent's
    // sample lines.
    const BoardSamples::Lines lines
        = extraMessages > 0 ? BoardSamples::lines().value(BoardSamples::backend().id) : BoardSamples::Lines {};
    m_parts->store
        = ConversationStore::seeded(ConversationStore::platformSource(reviewer.id, *m_parts->platform), lines);
    // Numbering starts at 5, so 200 extra messages take 5 to 204.
    for (int n = 5; n < 5 + extraMessages; ++n)
        m_parts->store->inject(answerLine(n));

    const ConversationStyle style = ConversationStyle::render();
    const QString name = u"Backend Developer"_s;
    m_parts->window = std::make_unique<KitTokenGround>(WorkspaceTheme::Token::surface);
    QWidget &window = *m_parts->window;
    // The thread and the box are children of the window, which deletes them. Both get the same
    // store, so draft() reads the one the box was given.
    auto *thread = new ConversationThread(
        m_parts->store, ConversationThread::Props { .style = style, .agentName = name }, &window);
    auto *box = new ReplyBox(ReplyBox::Props { .store = m_parts->store,
                                 .style = style,
                                 .agentName = name,
                                 .running = true,
                                 .hint = PlatformLocation::replyHint(std::nullopt, {}, std::nullopt) },
        &window);
    using namespace KitLayout;
    Column({ Aligned { thread, {}, 1 }, box }).attachTo(&window);
    window.setWindowTitle(name);
    window.resize(chatTypingWidth, chatTypingHeight);
    // Invisible on a real screen: the keys are synthetic and nothing is looked at.
    window.setWindowOpacity(0);
    window.show();
    window.activateWindow();
    // Qt gives a widget the keyboard only in the active window, so focusText() relies on this.
    QApplication::setActiveWindow(&window);
}

// Defined here, where Parts is complete, as the unique_ptr needs in order to delete it.
Scene::~Scene()
{
    if (m_parts->window)
        m_parts->window->close();
}

QWidget &Scene::window() const
{
    return *m_parts->window;
}

QWidget *Scene::textView() const
{
    // Searches the window's widgets until the view is found, then keeps it. If it has been deleted
    // since, the pointer is null and the search runs again.
    if (!m_parts->text) {
        for (QWidget *widget : Views::all(m_parts->window.get())) {
            if (auto *text = qobject_cast<ReplyTextView *>(widget)) {
                m_parts->text = text;
                break;
            }
        }
    }
    return m_parts->text;
}

// Does not search: the text is empty until textView() or focusText() has found the view.
QString Scene::text() const
{
    return m_parts->text ? m_parts->text->toPlainText() : QString();
}

QString Scene::draft() const
{
    return m_parts->store->draft();
}

void Scene::focusText() const
{
    if (QWidget *text = textView())
        text->setFocus(Qt::OtherFocusReason);
}

void Scene::clear() const
{
    if (m_parts->text)
        m_parts->text->clear();
    // The draft is emptied directly, so the caller need not wait for the box to pass on its
    // change.
    m_parts->store->setDraft({});
}

SelfCheckReport check()
{
    SelfCheckReport report(SelfCheckReport::Kind::chat);
    const qsizetype length = sentence.size();
    for (const Case &one : cases()) {
        Scene scene(one.extraMessages);
        pump(chatTypingSettle);
        QWidget *text = scene.textView();
        if (!text) {
            report.check(one.label + u": the reply box is drawn"_s, false);
            // The other case still runs when this one has no box.
            continue;
        }
        scene.focusText();
        pump(chatTypingFocusSettle);

        QElapsedTimer started;
        started.start();
        postBurst(*text, sentence);
        // Waits for the length only; the content is compared afterwards, so wrong or swapped
        // characters fail the check instead of holding the loop for 30 seconds.
        while (scene.text().size() < length && double(started.nsecsElapsed()) / 1e9 < chatTypingGiveUp)
            pump(0.001);
        // Leaves time for surplus characters to show up before the comparison.
        pump(chatTypingTail);
        // The tail is taken off again before dividing: 620 ms in all gives 570 over 57 keys, 10.00
        // ms each. A burst that does not land shows about 526 ms.
        const double perKey = (double(started.nsecsElapsed()) / 1e6 - chatTypingTail * 1000) / double(length);
        report.note(one.label + u", a key (ms)"_s, QString::asprintf("%.2f", perKey));
        report.check(one.label + u": every key lands"_s, scene.text() == sentence);
        pump(chatTypingDraftLag);
        report.check(one.label + u": the draft has every key"_s, scene.draft() == sentence);
    }
    return report;
}

bool run(const QString &report)
{
    return check().write(report);
}

} // namespace quenby::ChatTypingCheck
