#include "Board/BoardEndpoints.h"
#include "Board/BoardLayoutSaver.h"
#include "Board/PlatformBoard.h"
#include "Board/TeamDraftSaving.h"
#include "Board/TeamEndpoints.h"
#include "Cloud/CloudFailure.h"
#include "Support/ActionTimer.h"

#include "Fakes/Platform/FakeBoardsArea.h"
#include "Fakes/Platform/FakeTeamsArea.h"
#include "Support/EndpointTest.h"
#include "Support/ManualActionTimer.h"
#include "Support/MemoryDefaultsStore.h"
#include "Support/RunTask.h"
#include "Support/Soak.h"
#include "Support/TestClock.h"

#include <QJsonArray>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>
#include <list>
#include <memory>
#include <random>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace quenby {
namespace {

using test::Soak;
using test::TestClock;

// Requests between the devices and the stand-in platform, each held until the soak decides its
// fate: sent on (in any order among those held), cut before the platform sees it, answered, or
// cut after the platform did the work but before its answer arrives.
class UnrulyLink
{
public:
    // Moves through three states: held while upstream is null, under way once upstream is set, and
    // answered when the whole response is in. The middle state shows up in neither held() nor
    // answered(), so the soak can't pick an exchange while the platform is working on it.
    struct Exchange
    {
        // Client sockets delete themselves on disconnect, so this turns null when the device's
        // side has gone.
        QPointer<QTcpSocket> client;
        QByteArray request;
        std::unique_ptr<QTcpSocket> upstream;
        QByteArray response;
        bool answered = false;
    };

    explicit UnrulyLink(quint16 platformPort)
        : m_platformPort(platformPort)
    {
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                accept(socket);
        });
    }

    [[nodiscard]] QUrl origin() const { return QUrl(u"http://127.0.0.1:"_s + QString::number(m_server.serverPort())); }
    // Bytes moved so far: the soak waits for it to stand still before its next step.
    [[nodiscard]] quint64 activity() const { return m_activity; }
    // Everything is sent on and answered at once.
    void setPassing(bool passing)
    {
        // Set before passAll, because the responses to what it sends come in later and are handed
        // on by their readyRead handlers only while this flag holds.
        m_passing = passing;
        if (passing)
            passAll();
    }

    // The positions hold until the next answer or cut, which moves later exchanges down by one.
    [[nodiscard]] QList<int> held() const { return indices(false); }
    [[nodiscard]] QList<int> answered() const { return indices(true); }

    void send(int i)
    {
        Exchange &exchange = *m_exchanges.at(i);
        exchange.upstream = std::make_unique<QTcpSocket>();
        QTcpSocket *upstream = exchange.upstream.get();
        // A shared pointer in the handler would make a cycle, as the exchange owns the socket and
        // the socket's connection owns the handler. The weak one also tells when the exchange has
        // been dropped.
        const std::weak_ptr<Exchange> weak = m_exchanges.at(i);
        QObject::connect(upstream, &QTcpSocket::readyRead, upstream, [this, weak, upstream] {
            const std::shared_ptr<Exchange> held = weak.lock();
            if (!held)
                return;
            held->response += upstream->readAll();
            ++m_activity;
            if (complete(held->response)) {
                held->answered = true;
                upstream->disconnectFromHost();
                // While the link is passing, nobody picks answers by hand, so the finished
                // response has to be delivered from here.
                if (m_passing)
                    passAll();
            }
        });
        upstream->connectToHost(QHostAddress::LocalHost, m_platformPort);
        upstream->write(exchange.request);
    }
    void cut(int i)
    {
        // Closing the connection at once leaves the device without an answer either way; whether
        // the platform did the work depends on the exchange having been sent on.
        if (QTcpSocket *client = m_exchanges.at(i)->client)
            client->abort();
        drop(i);
    }
    void answer(int i)
    {
        if (QTcpSocket *client = m_exchanges.at(i)->client)
            client->write(m_exchanges.at(i)->response);
        drop(i);
    }

private:
    // The exchange is done with; its platform side may still be delivering a signal.
    void drop(int i)
    {
        // Null if the request was cut while held. passAll can get here from this very socket's
        // readyRead handler, so the socket is detached and deleted from the event loop, not by the
        // unique_ptr.
        if (std::unique_ptr<QTcpSocket> upstream = std::move(m_exchanges.at(i)->upstream)) {
            upstream->disconnect();
            upstream.release()->deleteLater();
        }
        m_exchanges.removeAt(i);
    }

    void accept(QTcpSocket *socket)
    {
        // One buffer per connection, shared with the handler because it has to outlive this call;
        // between reads it keeps the start of a message that is not complete yet.
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            buffer->append(socket->readAll());
            ++m_activity;
            // One read may bring several requests, and each becomes an exchange of its own.
            while (complete(*buffer)) {
                const qsizetype size = messageSize(*buffer);
                auto exchange = std::make_unique<Exchange>();
                exchange->client = socket;
                exchange->request = buffer->left(size);
                buffer->remove(0, size);
                m_exchanges.append(std::move(exchange));
                if (m_passing)
                    send(int(m_exchanges.size() - 1));
            }
        });
    }

    void passAll()
    {
        // Goes backwards because answer removes the entry, which shifts only those already
        // visited.
        for (qsizetype i = m_exchanges.size() - 1; i >= 0; --i) {
            if (m_exchanges.at(i)->answered)
                answer(int(i));
            else if (!m_exchanges.at(i)->upstream)
                send(int(i));
        }
    }

    // The length of the HTTP message at the start of `bytes`; every message here declares it.
    static qsizetype messageSize(const QByteArray &bytes)
    {
        const qsizetype head = bytes.indexOf("\r\n\r\n");
        if (head < 0)
            return -1;
        qsizetype length = 0;
        for (const QByteArray &line : bytes.left(head).split('\n')) {
            // Splitting at the line feed leaves a carriage return at the end, which trimmed()
            // removes; 15 is the length of the header name with its colon.
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toLongLong();
        }
        // With the blank line found at byte 120 and a length of 30, the message takes 120 + 4 + 30
        // = 154 bytes.
        return head + 4 + length;
    }
    static bool complete(const QByteArray &bytes)
    {
        const qsizetype size = messageSize(bytes);
        return size >= 0 && bytes.size() >= size;
    }

    QList<int> indices(bool answered) const
    {
        QList<int> found;
        for (qsizetype i = 0; i < m_exchanges.size(); ++i) {
            const Exchange &exchange = *m_exchanges.at(i);
            if (answered ? exchange.answered : !exchange.upstream)
                found.append(int(i));
        }
        return found;
    }

    QTcpServer m_server;
    quint16 m_platformPort;
    QList<std::shared_ptr<Exchange>> m_exchanges;
    quint64 m_activity = 0;
    bool m_passing = false;
};

// Which save last carried a person's change to one thing (a card, a line, a team field), and
// what it made of it. The platform's answer numbers saves: of two acknowledged saves, the one
// with the higher version landed later, and where both sides changed the same thing the later
// save wins. A save that failed may have landed too (its answer was cut, or the network layer
// sent it again after a cut and that copy was refused): when it failed after the last
// acknowledged save of the thing was sent, it may have landed after it and won.
template<typename Key, typename Value> struct Acknowledged
{
    struct Save
    {
        qint64 version = -1;
        Value value;
        QString device;
        quint64 sentAt = 0;
    };
    struct Unconfirmed
    {
        Value value;
        quint64 failedAt = 0;
    };
    QMap<Key, Save> last;
    QMap<Key, QList<Unconfirmed>> unconfirmed;

    void took(const Key &key, qint64 version, Value value, const QString &device, quint64 sentAt)
    {
        Save &save = last[key];
        // Answers can arrive out of order: when version 5 has been noted and the answer for 4
        // comes in late, 5 stays.
        if (version > save.version)
            save = Save { version, std::move(value), device, sentAt };
    }
    void unanswered(const Key &key, Value value, quint64 failedAt)
    {
        unconfirmed[key].append(Unconfirmed { std::move(value), failedAt });
    }
    // Whether the platform's final value of the thing keeps the acknowledged change, or holds a
    // change that may have landed after it.
    [[nodiscard]] bool keeps(const Key &key, const Value &final) const
    {
        // A missing key would give a default Save here, so callers ask only about keys that are in
        // last.
        const Save &save = last[key];
        if (final == save.value)
            return true;
        // With the acknowledged save sent at moment 7, a save that failed at 9 may have landed
        // after it and excuses its value; one that failed at 5 was over before and excuses
        // nothing.
        const QList<Unconfirmed> later = unconfirmed.value(key);
        return std::any_of(later.begin(), later.end(),
            [&](const Unconfirmed &other) { return other.failedAt > save.sentAt && other.value == final; });
    }
};

// What a change left of a card: the card, or nothing once removed.
using CardValue = std::optional<BoardCard>;
using LineKeyPair = std::pair<QString, QString>;

// Four agents allow 12 directed lines between different ones, few enough for both devices to keep
// changing the same line.
const QStringList kSoakAgents { u"agt-0000000000a1"_s, u"agt-0000000000a2"_s, u"agt-0000000000a3"_s,
    u"agt-0000000000a4"_s };
const QString kSoakTeam = u"tm-soak"_s;

std::optional<BoardCard> cardOf(const BoardLayout &layout, const QUuid &id)
{
    for (const BoardCard &card : layout.cards) {
        if (card.id == id)
            return card;
    }
    return std::nullopt;
}

bool hasLine(const QList<BoardEdge> &lines, const LineKeyPair &key)
{
    // A line runs one way, so from and to are not interchangeable; its permissions play no part.
    return std::any_of(lines.begin(), lines.end(),
        [&key](const BoardEdge &line) { return line.from == key.first && line.to == key.second; });
}

// Shared by both devices, since the later of two saves can only be told when their versions and
// moments are in one place.
struct Ledger
{
    Acknowledged<QUuid, CardValue> cards;
    Acknowledged<LineKeyPair, bool> lines;
    Acknowledged<QString, QString> team;
    // Orders the sending and the failing of saves.
    quint64 moments = 0;
    // A counter and not a time, so no two events are equal and the strict comparison in keeps
    // leaves no ties.
    quint64 now() { return ++moments; }
};

// One computer of the person's: the board's layout saver, the lines as last read or saved, and
// the team editor's saving, all over the unruly link.
class Device
{
public:
    // Ledger and generator are kept by reference and must outlive the device. The save callback
    // and the coroutines hold its address, so it has to stay where it was built.
    Device(QString name, QString board, CloudHTTPClient client, Ledger &ledger, std::mt19937_64 &random)
        : m_name(std::move(name))
        , m_board(std::move(board))
        , m_client(std::move(client))
        , m_ledger(ledger)
        , m_random(random)
        , m_team(PlatformTeam(), std::nullopt)
    {
        // The real save is wrapped by savedLayout, which puts each attempt and its outcome into
        // the ledger.
        BoardLayoutSaver::SaveLayout through = BoardLayoutSaver::savingThrough(m_client);
        // Starts from an empty layout until a read brings the platform's. The timer is built on
        // m_wait, which fireLayoutWait fires, and the clock is moved on by tick, so the soak
        // decides when time passes.
        m_saver = std::make_unique<BoardLayoutSaver>(m_board, BoardLayout {},
            BoardLayoutSaver::Services {
                .defaults = std::make_shared<MemoryDefaultsStore>(),
                .clock = m_clock,
                .timer = std::make_unique<test::ManualActionTimer>(m_wait),
                .save
                = [this, through](QString id, BoardLayout layout,
                      qint64 version) { return savedLayout(this, through, std::move(id), std::move(layout), version); },
                .reconcile = [](const BoardLayout &layout) { return layout; },
            });
    }

    [[nodiscard]] const QString &name() const { return m_name; }
    [[nodiscard]] const BoardLayoutSaver &saver() const { return *m_saver; }
    [[nodiscard]] const QList<BoardEdge> &lines() const { return m_lines; }
    [[nodiscard]] const TeamDraftSaving &team() const { return m_team; }
    [[nodiscard]] bool busy() const { return m_running > 0; }
    // Nothing of this device's waits to go to the platform.
    [[nodiscard]] bool settled() const
    {
        // A conflict counts as unsettled because the editor still needs reloadTeam, and a set wait
        // because the layout saver has an action to come.
        return !busy() && !m_saver->sync().pending() && !m_saver->sync().inFlight() && !m_team.autoSaves()
            && m_team.phase() != TeamDraftSaving::Phase::conflicted && !m_wait->wait;
    }

    void tick() { m_clock->advance(1s); }

    // ---- Layout
    void editLayout()
    {
        BoardLayout next = m_saver->layout();
        // 0 adds, 1 moves, 2 resizes and 3 removes a card; an empty board can only gain one.
        const int choice = int(m_random() % 4);
        QUuid id;
        if (choice == 0 || next.cards.isEmpty()) {
            // Derived from the device name and a random draw, so a replay with the same seed gives
            // the same ids.
            id = QUuid::createUuidV5(QUuid(), m_name + QString::number(m_random()));
            // Braces evaluate left to right, which fixes the order of the two draws for a replay.
            next.cards.append(BoardCard { id, BoardCard::agentKind.toString(),
                kSoakAgents.at(qsizetype(m_random() % 4)), CanvasRect { double(m_random() % 2000), 0, 400, 188 }, {} });
        } else {
            const qsizetype at = qsizetype(m_random() % quint64(next.cards.size()));
            BoardCard &card = next.cards[at];
            id = card.id;
            if (choice == 1) {
                card.frame.x = double(m_random() % 3000);
                card.frame.y = double(m_random() % 3000);
            } else if (choice == 2) {
                card.frame.w = double(200 + m_random() % 600);
                card.frame.h = double(100 + m_random() % 400);
            } else {
                next.cards.removeAt(at);
            }
        }
        // A removed card is marked too, so the save that carries the removal is noted as leaving
        // nothing of it. Marking comes before edit, so a save started within that call would
        // already count the card.
        m_touchedCards[id] = ++m_edits;
        m_saver->edit(next);
    }
    void fireLayoutWait() { m_wait->fire(); }

    // ---- Lines
    void editLines()
    {
        // One line save at a time, and none before a read has given the lines and version an edit
        // is based on.
        if (m_lineSaveOut || !m_linesRead)
            return;
        const LineKeyPair key { kSoakAgents.at(qsizetype(m_random() % 4)), kSoakAgents.at(qsizetype(m_random() % 4)) };
        if (key.first == key.second)
            return;
        QList<BoardEdge> next = m_lines;
        const bool present = hasLine(next, key);
        if (present)
            next.removeIf([&key](const BoardEdge &line) { return line.from == key.first && line.to == key.second; });
        else
            next.append(BoardEdge { key.first, key.second, { LinePermission::sendMessage }, {} });
        // A coroutine runs up to its first wait as soon as it is called and saveLines clears this
        // flag at its end, so setting it afterwards could leave it stuck.
        m_lineSaveOut = true;
        start(saveLines(this, m_lines, next, m_linesVersion, key, !present));
    }

    // ---- Team
    void editTeam()
    {
        // The first read replaces the whole editor, so an earlier edit would be lost with it.
        if (!m_teamRead)
            return;
        TeamDraft next = m_team.draft();
        const QString field = m_random() % 2 == 0 ? u"name"_s : u"brief"_s;
        // Device name and edit number make the text unique, so a value found on the platform
        // points to one edit.
        const QString value = m_name + u' ' + field + u' ' + QString::number(++m_edits);
        if (field == u"name"_s)
            next.team.name = value;
        else
            next.team.brief = value;
        m_touchedTeam[field] = m_edits;
        m_team.edit(next);
    }
    void saveTeam()
    {
        if (!m_team.autoSaves())
            return;
        if (const std::optional<TeamDraftSaving::Save> save = m_team.save())
            start(savedTeam(this, *save, m_touchedTeam));
    }
    // The person takes the reload the editor offers after a conflict and carries the change over.
    void reloadTeam()
    {
        // Covers the first read as well: m_teamRead is then false, which readTeam takes as not
        // carrying anything over.
        if (m_team.phase() == TeamDraftSaving::Phase::conflicted || !m_teamRead)
            start(readTeam(this, m_teamRead));
    }
    // The editor opened again with nothing unsaved: it shows the platform's copy.
    void refreshTeam()
    {
        if (m_teamRead && m_team.phase() == TeamDraftSaving::Phase::saved)
            start(readTeam(this, true));
    }

    // ---- Reads
    void read() { start(readBoards(this)); }

private:
    static QCoro::Task<PlatformBoard> savedLayout(
        Device *device, BoardLayoutSaver::SaveLayout through, QString id, BoardLayout layout, qint64 version)
    {
        // The cards this save carries as changed here; changes made while it is out go later.
        const QMap<QUuid, int> carried = device->m_touchedCards;
        // Taken before the request leaves, so a save that fails while this one is out gets a later
        // moment and counts as possibly landing after it.
        const quint64 sentAt = device->m_ledger.now();
        ++device->m_running;
        try {
            PlatformBoard board = co_await through(std::move(id), layout, version);
            --device->m_running;
            for (auto it = carried.begin(); it != carried.end(); ++it) {
                device->m_ledger.cards.took(
                    it.key(), board.layoutVersion, cardOf(layout, it.key()), device->m_name, sentAt);
                // A card marked 5 when the save left and 8 by the time it is answered has changed
                // since, so its mark stays for the next save.
                if (device->m_touchedCards.value(it.key()) == it.value())
                    device->m_touchedCards.remove(it.key());
            }
            co_return board;
        } catch (...) {
            // Even a refusal may follow a try that landed: the network layer sends a request
            // again when its connection closes before the answer.
            --device->m_running;
            // Marks are left in place on failure, so the next save carries these cards again.
            const quint64 failedAt = device->m_ledger.now();
            for (auto it = carried.begin(); it != carried.end(); ++it)
                device->m_ledger.cards.unanswered(it.key(), cardOf(layout, it.key()), failedAt);
            throw;
        }
    }

    static QCoro::Task<void> saveLines(
        Device *device, QList<BoardEdge> base, QList<BoardEdge> next, qint64 version, LineKeyPair key, bool added)
    {
        const quint64 sentAt = device->m_ledger.now();
        try {
            const PlatformBoard board
                = co_await BoardEndpoints::saveLineEdit(device->m_client, device->m_board, base, next, version);
            device->m_ledger.lines.took(key, board.edgesVersion, added, device->m_name, sentAt);
            // The answer holds the platform's lines after the save, which become the base of the
            // next edit with their version.
            device->m_lines = board.edges;
            device->m_linesVersion = board.edgesVersion;
        } catch (const Failure &) {
            // Not acknowledged, and not made again: the next read shows what the platform did.
            device->m_ledger.lines.unanswered(key, added, device->m_ledger.now());
        }
        // Reached after success and Failure alike; left set, it would stop further line edits and
        // keep reads from updating the lines.
        device->m_lineSaveOut = false;
    }

    static QCoro::Task<void> savedTeam(Device *device, TeamDraftSaving::Save save, QMap<QString, int> carried)
    {
        const quint64 sentAt = device->m_ledger.now();
        const auto valueOf = [&save](const QString &field) {
            return field == u"name"_s ? save.team.name : save.team.brief.value_or(QString());
        };
        QString code = u"unavailable"_s;
        try {
            const qint64 version = co_await TeamEndpoints::saveTeam(device->m_client, save.team, save.version);
            device->m_team.saved(save.ticket, version);
            for (auto it = carried.begin(); it != carried.end(); ++it) {
                device->m_ledger.team.took(it.key(), version, valueOf(it.key()), device->m_name, sentAt);
                if (device->m_touchedTeam.value(it.key()) == it.value())
                    device->m_touchedTeam.remove(it.key());
            }
            co_return;
        } catch (const CloudFailure &failure) {
            code = failure.code();
        } catch (const Failure &) { }
        device->m_team.failed(save.ticket, code);
        const quint64 failedAt = device->m_ledger.now();
        for (auto it = carried.begin(); it != carried.end(); ++it)
            device->m_ledger.team.unanswered(it.key(), valueOf(it.key()), failedAt);
    }

    static QCoro::Task<void> readTeam(Device *device, bool carryOver)
    {
        try {
            const TeamEndpoints::VersionedTeam read = co_await TeamEndpoints::team(device->m_client, kSoakTeam);
            // Without carryOver the editor is rebuilt from the platform's copy. Otherwise the
            // phase is looked at only now that the answer is in: a conflict takes the new copy
            // first and then puts the person's change back on top. In a phase other than
            // conflicted or saved the copy is dropped, so an edit made meanwhile is kept.
            if (!carryOver) {
                device->m_team = TeamDraftSaving(read.team, read.version);
                device->m_teamRead = true;
            } else if (device->m_team.phase() == TeamDraftSaving::Phase::conflicted) {
                device->m_team.reloaded(read.team, read.version);
                device->m_team.reapply();
            } else if (device->m_team.phase() == TeamDraftSaving::Phase::saved) {
                device->m_team.reloaded(read.team, read.version);
            }
        } catch (const Failure &) { }
    }

    static QCoro::Task<void> readBoards(Device *device)
    {
        const QDateTime sentAt = device->m_clock->now();
        try {
            const std::optional<QList<PlatformBoard>> boards
                = co_await BoardEndpoints::platformBoards(device->m_client);
            if (!boards)
                co_return;
            device->m_saver->boardListRead(*boards, sentAt);
            for (const PlatformBoard &board : *boards) {
                // A line save that is out will bring its own lines and version, and this list may
                // date from before it.
                if (board.id == device->m_board && !device->m_lineSaveOut) {
                    device->m_lines = board.edges;
                    device->m_linesVersion = board.edgesVersion;
                    device->m_linesRead = true;
                }
            }
        } catch (const Failure &) { }
    }

    void start(QCoro::Task<void> task)
    {
        ++m_running;
        m_tasks.push_back(finishing(this, std::move(task)));
    }
    static QCoro::Task<void> finishing(Device *device, QCoro::Task<void> task)
    {
        // An exception from the task would skip the decrement and leave the device busy for good,
        // so the tasks catch Failure themselves.
        co_await std::move(task);
        --device->m_running;
    }

    QString m_name;
    QString m_board;
    CloudHTTPClient m_client;
    Ledger &m_ledger;
    std::mt19937_64 &m_random;
    std::shared_ptr<TestClock> m_clock = std::make_shared<TestClock>();
    std::shared_ptr<test::ManualActionWait> m_wait = std::make_shared<test::ManualActionWait>();
    std::unique_ptr<BoardLayoutSaver> m_saver;
    QList<BoardEdge> m_lines;
    qint64 m_linesVersion = 0;
    bool m_linesRead = false;
    bool m_lineSaveOut = false;
    TeamDraftSaving m_team;
    bool m_teamRead = false;
    // What was changed here since a save carried it, by the number of the change.
    QMap<QUuid, int> m_touchedCards;
    QMap<QString, int> m_touchedTeam;
    int m_edits = 0;
    int m_running = 0;
    std::list<QCoro::Task<void>> m_tasks;
};

class BoardSavesSoakTest : public test::EndpointTest
{
protected:
    // Lets the event loop run until nothing moves between the devices and the platform.
    void quiet(const UnrulyLink &link)
    {
        quint64 seen = link.activity();
        // Three quiet ticks in a row are needed, as a single one may fall between two reads of the
        // same exchange.
        for (int still = 0; still < 3;) {
            bool ticked = false;
            // Wakes the event loop, which could otherwise wait without end on an idle link.
            QTimer::singleShot(1ms, [&ticked] { ticked = true; });
            while (!ticked)
                QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
            if (link.activity() == seen) {
                ++still;
            } else {
                still = 0;
                seen = link.activity();
            }
        }
    }
};

TEST_F(BoardSavesSoakTest, TwoComputersSettleOnOneBoardAndKeepEveryAcknowledgedEdit)
{
    const Soak soak = Soak::of(94'200, 25, 1'000);
    test::FakeBoardsArea &boards = fake.area<test::FakeBoardsArea>();
    test::FakeTeamsArea &teams = fake.area<test::FakeTeamsArea>();
    const QString board = boards.addBoard(u"Soak"_s);
    teams.putTeam(QJsonObject { { u"id"_s, kSoakTeam }, { u"name"_s, u"Crew"_s }, { u"nodes"_s, QJsonArray {} },
        { u"edges"_s, QJsonArray {} } });

    UnrulyLink link(fake.port());
    // Aimed at the link and not at the fake's own port, so both devices' requests can be held.
    const CloudHTTPClient client(link.origin(), []() -> QCoro::Task<QString> { co_return u"tok"_s; });
    std::mt19937_64 random(soak.seed);
    Ledger ledger;
    Device laptop(u"laptop"_s, board, client, ledger, random);
    Device desktop(u"desktop"_s, board, client, ledger, random);
    const std::array<Device *, 2> devices { &laptop, &desktop };

    auto settle = [&] {
        link.setPassing(true);
        // Several passes are needed because one answer can call for another save, such as a
        // conflict that is reloaded and saved again. The bound turns devices that never settle
        // into a failed check below instead of a hang.
        for (int pass = 0; pass < 200; ++pass) {
            quiet(link);
            bool waiting = false;
            for (Device *device : devices) {
                if (device->busy()) {
                    waiting = true;
                    continue;
                }
                device->tick();
                device->fireLayoutWait();
                device->saveTeam();
                device->reloadTeam();
                waiting = waiting || !device->settled();
            }
            if (!waiting)
                break;
        }
        // Both read what the platform now holds.
        for (Device *device : devices) {
            // The device that saved last leaves the other with an older copy, so both read again
            // before they are compared.
            device->tick();
            device->read();
            device->refreshTeam();
        }
        for (int pass = 0; pass < 100 && (laptop.busy() || desktop.busy()); ++pass)
            quiet(link);
        link.setPassing(false);
    };

    for (Device *device : devices) {
        device->read();
        device->reloadTeam();
    }
    // Edits to lines and team are ignored before the first reads, so these have to get through
    // before the soak begins to interfere.
    link.setPassing(true);
    ASSERT_TRUE(test::spinFor([&] { return !laptop.busy() && !desktop.busy(); }));
    link.setPassing(false);

    int cutsBefore = 0;
    int cutsAfter = 0;
    for (int round = 0; round < soak.rounds; ++round) {
        const int steps = 10 + int(random() % 20);
        for (int step = 0; step < steps; ++step) {
            Device &device = *devices.at(random() % 2);
            device.tick();
            // Taken afresh in each step, since quiet lets new exchanges in and a cut or an answer
            // moves the positions.
            const QList<int> held = link.held();
            const QList<int> answered = link.answered();
            switch (random() % 12) {
            case 0:
            case 1:
                device.editLayout();
                break;
            case 2:
                device.editLines();
                break;
            case 3:
                device.editTeam();
                break;
            case 4:
                device.fireLayoutWait();
                device.saveTeam();
                break;
            case 5:
                device.read();
                device.reloadTeam();
                break;
            case 6:
            case 7:
                // Sent on out of order.
                if (!held.isEmpty())
                    link.send(held.at(qsizetype(random() % quint64(held.size()))));
                break;
            case 8:
                if (!held.isEmpty()) {
                    link.cut(held.at(qsizetype(random() % quint64(held.size()))));
                    ++cutsBefore;
                }
                break;
            case 9:
                if (!answered.isEmpty()) {
                    link.cut(answered.at(qsizetype(random() % quint64(answered.size()))));
                    ++cutsAfter;
                }
                break;
            default:
                if (!answered.isEmpty())
                    link.answer(answered.at(qsizetype(random() % quint64(answered.size()))));
                break;
            }
            quiet(link);
        }
        settle();

        const std::string where = "seed " + std::to_string(soak.seed) + ", round " + std::to_string(round)
            + " (LARKWELL_SOAK_SEED replays it)";
        ASSERT_TRUE(laptop.settled() && desktop.settled()) << where;
        const std::optional<QJsonObject> stored = boards.board(board);
        ASSERT_TRUE(stored.has_value());
        const std::optional<PlatformBoard> platform
            = PlatformBoard::fromJSON(*JSONValue::fromJSON(QJsonDocument(*stored).toJson()).object());
        ASSERT_TRUE(platform.has_value());
        // Both computers show the board the platform holds.
        ASSERT_EQ(laptop.saver().layout(), platform->layout) << where;
        ASSERT_EQ(desktop.saver().layout(), platform->layout) << where;
        ASSERT_EQ(laptop.lines(), platform->edges) << where;
        ASSERT_EQ(desktop.lines(), platform->edges) << where;
        // The later checks use the laptop's team for the platform's, so both editors have to agree
        // first.
        ASSERT_EQ(laptop.team().draft().team, desktop.team().draft().team)
            << where << ": \"" << laptop.team().draft().team.name.toStdString() << "\" and \""
            << desktop.team().draft().team.name.toStdString() << "\"";
        // Every acknowledged change is there, unless a save that landed later changed it again:
        // then that later one is.
        for (auto it = ledger.cards.last.begin(); it != ledger.cards.last.end(); ++it)
            ASSERT_TRUE(ledger.cards.keeps(it.key(), cardOf(platform->layout, it.key())))
                << where << ": card " << it.key().toString().toStdString() << " lost what " << it->device.toStdString()
                << " saved at version " << it->version;
        // The ledger is not emptied between rounds, so acknowledgements from earlier rounds are
        // checked again.
        for (auto it = ledger.lines.last.begin(); it != ledger.lines.last.end(); ++it)
            ASSERT_TRUE(ledger.lines.keeps(it.key(), hasLine(platform->edges, it.key())))
                << where << ": line " << it.key().first.toStdString() << " -> " << it.key().second.toStdString()
                << " lost what " << it->device.toStdString() << " saved at version " << it->version;
        const PlatformTeam &team = laptop.team().draft().team;
        for (const QString &field : { u"name"_s, u"brief"_s }) {
            // A field without an acknowledged save has nothing to hold the platform to.
            if (!ledger.team.last.contains(field))
                continue;
            const QString final = field == u"name"_s ? team.name : team.brief.value_or(QString());
            ASSERT_TRUE(ledger.team.keeps(field, final))
                << where << ": the team's " << field.toStdString() << " \"" << final.toStdString() << "\" lost \""
                << ledger.team.last.value(field).value.toStdString() << "\"";
        }
    }
    // The soak met what it is for: cuts on both sides of the platform's work, and edits that
    // were acknowledged and then checked.
    EXPECT_GT(cutsBefore, 0);
    EXPECT_GT(cutsAfter, 0);
    // Empty maps would let the loops above pass without checking anything.
    EXPECT_FALSE(ledger.cards.last.isEmpty());
    EXPECT_FALSE(ledger.lines.last.isEmpty());
    EXPECT_FALSE(ledger.team.last.isEmpty());
    std::printf("%d rounds: %d cuts before the platform's work, %d after it; %lld cards, %lld lines, %lld team "
                "fields acknowledged\n",
        soak.rounds, cutsBefore, cutsAfter, qlonglong(ledger.cards.last.size()), qlonglong(ledger.lines.last.size()),
        qlonglong(ledger.team.last.size()));
}

} // namespace
} // namespace quenby
