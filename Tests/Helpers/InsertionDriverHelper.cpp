// The transcript's delivery on a real display, as the application runs it: TextInsertion over
// the X11 desktop (its window in front, the accessibility bus, XTEST) with the real clipboard
// and real pauses. It has a window of its own with a line edit, for pastes inside this
// program. A second X connection holds keys as a person would. It takes one JSON command a
// line on its standard input and answers each with one JSON line:
//   {"do":"clipboard","clipboard":{type:text...},"primary":{...}}  sets both selections
//   {"do":"read"}                        answers both selections' formats
//   {"do":"capture"}                     captures the target now
//   {"do":"hold","keysym":N,"ms":M}      holds a key for M ms
//   {"do":"tap","keysym":N}              presses and releases a key
//   {"do":"front"}                       activates this program's own window
//   {"do":"deliver","text":...,"autoPaste":b,"restore":b,"cancelAfterMs":N,"cancelOnPaste":b}
#include "HelperOutput.h"

#include "Dictation/Insertion/TextInsertion.h"
#include "Dictation/Insertion/X11InsertionDesktop.h"
#include "Dictation/Insertion/XTestKeySender.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMimeData>
#include <QSocketNotifier>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <xcb/xcb.h>

#include <optional>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// The real desktop, but a delivery can be made stale the moment its key goes out.
class CancellingDesktop final : public InsertionDesktop
{
public:
    // Keeps only a reference, so the desktop passed in has to outlive this object; main declares
    // it just before.
    explicit CancellingDesktop(InsertionDesktop &real)
        : m_real(real)
    { }
    // May be empty. Each "deliver" command sets it anew, and sendPaste runs it on the calling
    // thread.
    std::function<void()> onPaste;

    std::optional<qint64> frontmostPid() override { return m_real.frontmostPid(); }
    QFuture<std::optional<AccessibleElement>> focusedElement(qint64 pid) override { return m_real.focusedElement(pid); }
    QFuture<FieldReading> readField(AccessibleElement element) override { return m_real.readField(element); }
    QFuture<std::optional<QString>> readValue(AccessibleElement element) override { return m_real.readValue(element); }
    bool mayPostKeys() override { return m_real.mayPostKeys(); }
    bool modifiersDown() override { return m_real.modifiersDown(); }
    bool sendPaste() override
    {
        // The key goes out first and the callback runs after it, so a delivery cancelled here has
        // already sent its paste. The callback runs even when sending failed, and the caller still
        // gets the real result.
        const bool sent = m_real.sendPaste();
        if (onPaste)
            onPaste();
        return sent;
    }

private:
    InsertionDesktop &m_real;
};

// A selection without data answers an empty object. Each format's bytes are read as UTF-8 text.
QJsonObject formatsOf(QClipboard::Mode mode)
{
    QJsonObject formats;
    if (const QMimeData *data = QApplication::clipboard()->mimeData(mode))
        for (const QString &type : data->formats())
            formats.insert(type, QString::fromUtf8(data->data(type)));
    return formats;
}

// Replaces the whole selection: {"text/plain":"abc"} leaves that one format with three bytes, and
// an empty object leaves the selection empty.
void setFormats(QClipboard::Mode mode, const QJsonObject &formats)
{
    QClipboard *clipboard = QApplication::clipboard();
    clipboard->clear(mode);
    if (formats.isEmpty())
        return;
    auto *data = new QMimeData;
    for (auto it = formats.begin(); it != formats.end(); ++it)
        data->setData(it.key(), it.value().toString().toUtf8());
    // The clipboard takes ownership of the data, so it is not deleted here.
    clipboard->setMimeData(data, mode);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);

    QWidget window;
    window.setWindowTitle(u"insertion driver"_s);
    auto *layout = new QVBoxLayout(&window);
    auto *field = new QLineEdit(&window);
    field->setObjectName(u"own"_s);
    layout->addWidget(field);
    // Reports each change of the field, so a paste that lands in this window shows up as a line of
    // its own.
    QObject::connect(field, &QLineEdit::textChanged, field, [](const QString &text) {
        sayLine({ { u"event"_s, u"text"_s }, { u"field"_s, u"own"_s }, { u"text"_s, text } });
    });
    window.move(500, 0);
    window.resize(300, 80);
    window.show();

    X11InsertionDesktop real;
    CancellingDesktop desktop(real);
    TextInsertion::Services services;
    services.pasteboard = QApplication::clipboard();
    services.desktop = &desktop;
    TextInsertion insertion(std::move(services));

    xcb_connection_t *person = xcb_connect(nullptr, nullptr);
    XTestKeySender hands(person);

    // Kept from one command to the next: a delivery uses the latest capture, or no target when
    // there was none.
    std::optional<TextInsertion::Target> target;
    // One flag shared by the deliveries, true while the delivery may go on. It lives in main
    // because the coroutine and the timers use it after the handler has returned.
    bool current = true;

    QByteArray pending;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    // A line that is not a JSON object, or names an unknown command, matches no branch and gets no
    // answer.
    auto handle = [&](const QJsonObject &command) {
        const QString what = command[u"do"_s].toString();
        if (what == u"clipboard"_s) {
            // A key missing from the command reads as an empty object, so that selection is
            // cleared.
            setFormats(QClipboard::Clipboard, command[u"clipboard"_s].toObject());
            setFormats(QClipboard::Selection, command[u"primary"_s].toObject());
            sayLine({ { u"event"_s, u"clipboard-set"_s } });
        } else if (what == u"read"_s) {
            sayLine({ { u"event"_s, u"clipboard"_s }, { u"clipboard"_s, formatsOf(QClipboard::Clipboard) },
                { u"primary"_s, formatsOf(QClipboard::Selection) } });
        } else if (what == u"capture"_s) {
            target = insertion.captureTarget();
            // A pid of 0 says that nothing was captured.
            sayLine({ { u"event"_s, u"captured"_s }, { u"pid"_s, target ? target->pid : 0 },
                { u"element"_s, target && target->element.has_value() },
                { u"own"_s, target && target->pid == QCoreApplication::applicationPid() } });
        } else if (what == u"hold"_s) {
            const auto keysym = static_cast<quint32>(command[u"keysym"_s].toInteger());
            // The press goes out now and the release from a timer, so "held" is answered while the
            // key is still down and the next command can run under it.
            const bool down = hands.sendKey(keysym, true);
            QTimer::singleShot(
                command[u"ms"_s].toInt(), &window, [&hands, keysym] { (void)hands.sendKey(keysym, false); });
            sayLine({ { u"event"_s, u"held"_s }, { u"ok"_s, down } });
        } else if (what == u"tap"_s) {
            const auto keysym = static_cast<quint32>(command[u"keysym"_s].toInteger());
            // The release is sent only if the press succeeded.
            const bool ok = hands.sendKey(keysym, true) && hands.sendKey(keysym, false);
            sayLine({ { u"event"_s, u"tapped"_s }, { u"ok"_s, ok } });
        } else if (what == u"front"_s) {
            window.activateWindow();
            window.raise();
            field->setFocus(Qt::OtherFocusReason);
            // Activation is up to the window manager and takes effect later, so the answer waits
            // and then reports whether the window really became active.
            QTimer::singleShot(300, &window, [&window] {
                sayLine({ { u"event"_s, u"front"_s }, { u"active"_s, window.isActiveWindow() } });
            });
        } else if (what == u"deliver"_s) {
            // An earlier delivery may have ended cancelled, so the flag starts over.
            current = true;
            // Without the key the value is -1 and no timer starts; 0 cancels on the next turn of
            // the event loop, 150 after 150 ms.
            if (const int after = command[u"cancelAfterMs"_s].toInt(-1); after >= 0)
                QTimer::singleShot(after, &window, [&current] { current = false; });
            // Assigned in both cases, so a callback from an earlier delivery does not linger.
            desktop.onPaste = command[u"cancelOnPaste"_s].toBool()
                ? std::function<void()>([&current] { current = false; })
                : std::function<void()>();
            auto elapsed = std::make_shared<QElapsedTimer>();
            elapsed->start();
            // The coroutine outlives this call, so the lambda captures nothing and takes what it
            // needs as parameters, which live in the coroutine's frame. The target is copied, so a
            // later "capture" does not alter a running delivery. autoPaste and restore count as
            // true when the command leaves them out.
            [](TextInsertion &insertion, QString text, std::optional<TextInsertion::Target> goal, bool autoPaste,
                bool restore, bool *current,
                std::shared_ptr<QElapsedTimer> elapsed) -> QCoro::Task<void> {
                const QString line
                    = co_await insertion.deliver(text, goal, autoPaste, restore, [current] { return *current; });
                // The time runs from the command to the end of the delivery, its pauses included.
                sayLine({ { u"event"_s, u"delivered"_s }, { u"line"_s, line }, { u"ms"_s, elapsed->elapsed() } });
            }(insertion, command[u"text"_s].toString(), target, command[u"autoPaste"_s].toBool(true),
                                                            command[u"restore"_s].toBool(true), &current, elapsed);
        }
    };
    QObject::connect(&input, &QSocketNotifier::activated, &window, [&] {
        char buffer[4096];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        // At end of input the descriptor stays readable and would keep firing, so the notifier is
        // switched off before the program quits.
        if (got <= 0) {
            input.setEnabled(false);
            QCoreApplication::quit();
            return;
        }
        pending.append(buffer, got);
        qsizetype end;
        // A read may end in mid-line or bring several lines. After one whole command and half of
        // another, the first is handled and the half stays in pending until its line feed arrives.
        while ((end = pending.indexOf('\n')) >= 0) {
            const QByteArray line = pending.left(end);
            pending.remove(0, end + 1);
            handle(QJsonDocument::fromJson(line).object());
        }
    });

    QTimer::singleShot(300, &window, [] {
        sayLine({ { u"event"_s, u"ready"_s }, { u"pid"_s, QCoreApplication::applicationPid() } });
    });
    const int status = app.exec();
    // Closed only after the event loop has ended, since the key commands and their release timers
    // use this connection.
    xcb_disconnect(person);
    return status;
}
