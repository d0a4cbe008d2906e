#include "CommandLine/PlatformTerminalBridge.h"

#include "CommandLine/AttachSignals.h"
#include "CommandLine/StandardConsole.h"
#include "Platform/PlatformTerminalMessage.h"
#include "Support/SignalWatcher.h"
#include "Support/TimerTimeout.h"
#include "Support/WebSocketEnd.h"

#include <QNetworkRequest>
#include <QSocketNotifier>
#include <QTimer>
#include <QWebSocket>

#include <array>
#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby::PlatformTerminalCommand {

namespace {

constexpr qint64 kBridgeMaxMessage = 8'388'608;
constexpr qsizetype kBridgeMaxKeys = 4'096;
const QString kBridgeNotFound = u"not_found"_s;

bool isOpenDescriptor(int fd)
{
    return fd >= 0 && ::fcntl(fd, F_GETFD) != -1;
}

} // namespace

Bridge::Bridge(QUrl url, QString token, TerminalSize size, const TerminalIO &io, AttachSignals &watched,
    std::chrono::milliseconds handshakeLimit)
    : m_url(std::move(url))
    , m_token(std::move(token))
    , m_size(size)
    , m_input(io.input)
    , m_output(io.output)
    , m_signals(watched)
    , m_handshakeLimit(handshakeLimit)
    , m_socket(new QWebSocket())
    , m_handshake(new QTimer())
    , m_wake(new QTimer())
    , m_self(std::make_shared<Bridge *>(this))
{
    m_socket->setMaxAllowedIncomingMessageSize(kBridgeMaxMessage);
    m_handshake->setSingleShot(true);
    m_wake->setSingleShot(true);
}

Bridge::~Bridge()
{
    // A bridge let go of without finishing still leaves the terminal as it found it.
    finish(Outcome { Outcome::Kind::dropped, {} });
}

QCoro::Task<Outcome> Bridge::run(std::stop_token stop)
{
    if (::isatty(m_input) == 1) {
        termios settings {};
        if (::tcgetattr(m_input, &settings) == 0) {
            m_saved = settings;
            // No echo, no line editing, no signal characters (Ctrl+C travels as a byte), no
            // flow control, no translation, 8-bit characters, a read returns after one byte.
            ::cfmakeraw(&settings);
            ::tcsetattr(m_input, TCSANOW, &settings);
        }
    }

    QWebSocket *socket = m_socket.get();
    QObject::connect(socket, &QWebSocket::connected, socket, [this] { connected(); });
    QObject::connect(
        socket, &QWebSocket::binaryMessageReceived, socket, [this](const QByteArray &bytes) { receivedBytes(bytes); });
    QObject::connect(socket, &QWebSocket::textMessageReceived, socket, [this](const QString &text) { received(text); });
    QObject::connect(socket, &QWebSocket::aboutToClose, socket, [this] {
        // Emitted as a close goes out: the answer to the platform's close frame, unless this
        // side began closing.
        if (!m_closing)
            m_closeFrame = true;
    });
    QObject::connect(socket, &QWebSocket::disconnected, socket, [this] { ended(); });
    QObject::connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), socket,
        [this](QAbstractSocket::SocketError) {
            m_failed = true;
            ended();
        });
    QObject::connect(m_handshake.get(), &QTimer::timeout, socket, [this] {
        if (!m_open)
            finish(Outcome { Outcome::Kind::dropped, {} });
    });

    // Cut in finish: the watcher outlives the bridge.
    m_resizes = QObject::connect(&m_signals.resizes(), &SignalWatcher::caught, socket, [this] { resized(); });

    // A stop may come from another thread; the bridge's state is only touched on its own.
    // The call it posts can arrive after the bridge is gone, and then finds nothing.
    std::weak_ptr<Bridge *> self = m_self;
    QTimer *wake = m_wake.get();
    std::stop_callback onStop(stop, [self, wake] {
        QMetaObject::invokeMethod(
            wake,
            [self] {
                if (const std::shared_ptr<Bridge *> bridge = self.lock())
                    (*bridge)->finish(Outcome { Outcome::Kind::dropped, {} });
            },
            Qt::QueuedConnection);
    });

    QNetworkRequest request(m_url);
    request.setRawHeader("Authorization", "Bearer " + m_token.toUtf8());
    m_handshake->start(m_handshakeLimit);
    socket->open(request);

    while (!m_outcome)
        co_await TimerTimeout(wake);
    // A copy: QCoro moves out of a returned lvalue, and the outcome stays the bridge's record.
    co_return Outcome(*m_outcome);
}

void Bridge::connected()
{
    if (m_outcome)
        return;
    m_open = true;
    m_handshake->stop();
    // Keys are read only once they can be sent: until then they wait in the terminal.
    if (isOpenDescriptor(m_input)) {
        m_keys.reset(new QSocketNotifier(m_input, QSocketNotifier::Read));
        QObject::connect(m_keys.get(), &QSocketNotifier::activated, m_keys.get(), [this] { readKeys(); });
    }
    // The address carried the size from before the handshake; a change since then is sent.
    if (m_resizePending) {
        m_resizePending = false;
        if (const TerminalSize now = TerminalSize::of(m_output); now != m_size)
            sendSize(now);
    }
}

void Bridge::readKeys()
{
    if (m_outcome)
        return;
    std::array<char, kBridgeMaxKeys> keys {};
    const ssize_t count = ::read(m_input, keys.data(), keys.size());
    if (count < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
        return;
    if (count < 1) {
        // The end of input ends only the keys: output keeps coming until the remote side ends.
        m_keys->setEnabled(false);
        return;
    }
    m_socket->sendBinaryMessage(QByteArray(keys.data(), count));
}

void Bridge::resized()
{
    if (m_outcome)
        return;
    if (!m_open) {
        m_resizePending = true;
        return;
    }
    sendSize(TerminalSize::of(m_output));
}

void Bridge::sendSize(TerminalSize size)
{
    m_size = size;
    m_socket->sendTextMessage(PlatformTerminalMessage::resize(size.cols, size.rows));
}

void Bridge::received(const QString &text)
{
    if (m_outcome)
        return;
    const auto message = PlatformTerminalMessage::read(text);
    if (!message)
        return;
    if (const auto *refusal = message->asRefused())
        finish(Outcome { Outcome::Kind::refused, refusal->reason });
    else
        finish(Outcome { Outcome::Kind::exited, {}, message->asExited()->code });
}

void Bridge::receivedBytes(const QByteArray &bytes)
{
    if (m_outcome)
        return;
    // What a gone terminal cannot take is dropped.
    (void)StandardConsole::writeAll(m_output, bytes);
}

void Bridge::ended()
{
    if (m_outcome)
        return;
    // Without a close frame the code the socket reports is its own default, not the
    // platform's: that is a dropped connection, whatever it says.
    const int code = m_closeFrame ? int(m_socket->closeCode()) : -1;
    if (code == QWebSocketProtocol::CloseCodeNormal)
        finish(Outcome { Outcome::Kind::exited, {} });
    else if (code == 4404)
        finish(Outcome { Outcome::Kind::refused, kBridgeNotFound });
    else
        finish(Outcome { Outcome::Kind::dropped, {} });
}

void Bridge::finish(Outcome outcome)
{
    if (m_outcome)
        return;
    m_outcome = std::move(outcome);
    m_keys.reset();
    QObject::disconnect(m_resizes);
    m_handshake->stop();
    if (m_saved)
        ::tcsetattr(m_input, TCSANOW, &*m_saved);
    m_closing = true;
    WebSocketEnd::close(*m_socket, QWebSocketProtocol::CloseCodeNormal, m_failed);
    m_wake->start(0);
}

} // namespace quenby::PlatformTerminalCommand
