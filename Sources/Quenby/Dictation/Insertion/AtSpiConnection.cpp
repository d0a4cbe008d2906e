/*
 * Finds the focused field of another process over the accessibility bus and reads its text and
 * selection. open() must succeed first; until then call() returns nothing and no field can be
 * found or read. Focus events reach stateChanged(), which keeps one element per process in
 * m_focus; focusedElement() has the application confirm that element and otherwise walks its tree.
 * readField() then asks for role, text and selection or caret in separate blocking calls, and text
 * or a selection that cannot be read stays absent.
 */
#include "Dictation/Insertion/AtSpiConnection.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QLoggingCategory>
#include <QMutexLocker>
#include <QUuid>

#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

Q_LOGGING_CATEGORY(atSpiLog, "dictation.atspi")

const QString accessibleInterface = u"org.a11y.atspi.Accessible"_s;
const QString textInterface = u"org.a11y.atspi.Text"_s;
constexpr uint focusedStateBit = 12;
constexpr uint passwordTextRole = 40;
// Bound on the whole search for a focus, on top of each call's own bound.
constexpr int searchPatienceMs = 1000;

QList<AccessibleElement> referenceList(const QVariant &value)
{
    // A value that is not a D-Bus array gives an empty list, the same as an object without
    // children.
    QList<AccessibleElement> elements;
    const QDBusArgument argument = value.value<QDBusArgument>();
    if (argument.currentType() != QDBusArgument::ArrayType)
        return elements;
    argument.beginArray();
    while (!argument.atEnd()) {
        QString service;
        QDBusObjectPath path;
        argument.beginStructure();
        argument >> service >> path;
        argument.endStructure();
        elements.append({ service, path.path() });
    }
    argument.endArray();
    return elements;
}

// `start` and `end` as the bus gave them, in characters; and, when it differs, as UTF-16
// units taken at their word.
void setSelection(FieldReading &reading, const QString &text, qint64 start, qint64 end)
{
    const qsizetype from = AtSpiConnection::utf16Offset(text, start);
    const qsizetype to = AtSpiConnection::utf16Offset(text, end);
    reading.selection = SelectedRange { from, to - from };
    // The raw offsets are kept only when they fit the text and differ from the converted ones. For
    // an "a", an emoji stored as a surrogate pair and a "b" (4 units), offsets 2 and 3 give the
    // selection {3, 1} and the alternative {2, 1}. Without surrogate pairs before the end offset,
    // valid offsets agree and the alternative stays absent.
    if (start >= 0 && end <= text.size() && (start != from || end != to))
        reading.selectionAsUnits = SelectedRange { static_cast<qsizetype>(start), static_cast<qsizetype>(end - start) };
}

} // namespace

// Nothing connects until open(). The random part of the name matters because Qt hands back an
// existing connection for a name already in use, and the destructor would then disconnect another
// object's bus.
AtSpiConnection::AtSpiConnection(QString address, QObject *parent)
    : QObject(parent)
    , m_address(std::move(address))
    , m_name(u"larkwell-atspi-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces))
{ }

AtSpiConnection::~AtSpiConnection()
{
    if (m_bus)
        QDBusConnection::disconnectFromBus(m_name);
}

bool AtSpiConnection::open()
{
    // Once a connection has been tried, m_bus stays set and later calls only report its state. A
    // failed address lookup below leaves it unset, so the next call asks again.
    if (m_bus)
        return m_bus->isConnected();
    if (m_address.isEmpty()) {
        QDBusMessage ask
            = QDBusMessage::createMethodCall(u"org.a11y.Bus"_s, u"/org/a11y/bus"_s, u"org.a11y.Bus"_s, u"GetAddress"_s);
        // The bus launcher may have to start first.
        const QDBusMessage answer = QDBusConnection::sessionBus().call(ask, QDBus::Block, 3000);
        if (answer.type() != QDBusMessage::ReplyMessage || answer.arguments().isEmpty()) {
            qCInfo(atSpiLog) << "no accessibility bus:" << answer.errorMessage();
            return false;
        }
        m_address = answer.arguments().constFirst().toString();
    }
    m_bus = QDBusConnection::connectToBus(m_address, m_name);
    if (!m_bus->isConnected()) {
        qCInfo(atSpiLog) << "cannot connect to the accessibility bus:" << m_bus->lastError().message();
        return false;
    }
    // The empty service and path match every sender. The slot takes the whole message because the
    // sender and path in it identify the object. It is connected before the registration so that
    // no early event is lost.
    m_bus->connect(QString(), QString(), u"org.a11y.atspi.Event.Object"_s, u"StateChanged"_s, this,
        SLOT(stateChanged(QDBusMessage)));
    // Applications only send the events someone registered for.
    QDBusMessage registration = QDBusMessage::createMethodCall(
        u"org.a11y.atspi.Registry"_s, u"/org/a11y/atspi/registry"_s, u"org.a11y.atspi.Registry"_s, u"RegisterEvent"_s);
    registration << u"object:state-changed:focused"_s;
    // The answer is not checked: if no events come, focusedElement() falls back to searchFocus().
    m_bus->call(registration, QDBus::Block, 1000);
    return true;
}

qsizetype AtSpiConnection::utf16Offset(const QString &text, qint64 offset)
{
    // Each step consumes one character: two units for a complete surrogate pair, one for anything
    // else, a lone surrogate included. With "a", an emoji and "b", offset 2 gives 3, offset 9
    // stops at 4 and a negative offset gives 0.
    qsizetype index = 0;
    for (qint64 counted = 0; counted < offset && index < text.size(); ++counted)
        index += (text.at(index).isHighSurrogate() && index + 1 < text.size() && text.at(index + 1).isLowSurrogate())
            ? 2
            : 1;
    return index;
}

std::optional<QDBusMessage> AtSpiConnection::call(
    const AccessibleElement &element, const QString &interface, const QString &method, const QVariantList &arguments)
{
    if (!m_bus || !m_bus->isConnected())
        return std::nullopt;
    QDBusMessage message = QDBusMessage::createMethodCall(element.service, element.path, interface, method);
    message.setArguments(arguments);
    // A call that runs out of time comes back as an error message, so timeouts and refusals both
    // end as nullopt.
    const QDBusMessage answer = m_bus->call(message, QDBus::Block, static_cast<int>(callLimit.count()));
    if (answer.type() != QDBusMessage::ReplyMessage)
        return std::nullopt;
    return answer;
}

std::optional<qint64> AtSpiConnection::pidOf(const QString &service)
{
    {
        // The lock covers only the lookup and is released before the bus call, which may block.
        // Failures are not cached, so the next call asks again.
        QMutexLocker locker(&m_lock);
        if (const auto known = m_pids.constFind(service); known != m_pids.constEnd())
            return *known;
    }
    // The bus itself answers this, so the process need not be responsive.
    const std::optional<QDBusMessage> answer = call({ u"org.freedesktop.DBus"_s, u"/org/freedesktop/DBus"_s },
        u"org.freedesktop.DBus"_s, u"GetConnectionUnixProcessID"_s, { service });
    if (!answer || answer->arguments().isEmpty())
        return std::nullopt;
    const qint64 pid = answer->arguments().constFirst().toLongLong();
    QMutexLocker locker(&m_lock);
    m_pids.insert(service, pid);
    return pid;
}

void AtSpiConnection::stateChanged(const QDBusMessage &message)
{
    const QVariantList arguments = message.arguments();
    if (arguments.size() < 2 || arguments.at(0).toString() != u"focused"_s)
        return;
    const AccessibleElement element { message.service(), message.path() };
    // pidOf() takes m_lock itself and the mutex is not recursive, so this must come before the
    // lock below.
    const std::optional<qint64> pid = pidOf(element.service);
    if (!pid)
        return;
    QMutexLocker locker(&m_lock);
    // A loss removes only the element it names. If field B reports its gain before field A reports
    // its loss, B stays recorded.
    if (arguments.at(1).toInt() == 1)
        m_focus.insert(*pid, element);
    else if (m_focus.value(*pid) == element)
        m_focus.remove(*pid);
}

bool AtSpiConnection::isFocused(const AccessibleElement &element)
{
    const std::optional<QDBusMessage> answer = call(element, accessibleInterface, u"GetState"_s);
    if (!answer || answer->arguments().isEmpty())
        return false;
    QList<uint> words;
    const QDBusArgument argument = answer->arguments().constFirst().value<QDBusArgument>();
    // The states arrive as an array of 32-bit words; bit 12 lies in the first, so the test is
    // against 0x1000. No answer counts as not focused.
    argument >> words;
    return words.size() > 0 && (words.at(0) & (1u << focusedStateBit));
}

QList<AccessibleElement> AtSpiConnection::children(const AccessibleElement &element)
{
    const std::optional<QDBusMessage> answer = call(element, accessibleInterface, u"GetChildren"_s);
    if (!answer || answer->arguments().isEmpty())
        return {};
    return referenceList(answer->arguments().constFirst());
}

std::optional<AccessibleElement> AtSpiConnection::searchFocus(qint64 pid)
{
    const QDeadlineTimer patience(searchPatienceMs);
    QList<AccessibleElement> pending;
    // The registry root's children are the applications. One whose process cannot be determined
    // compares unequal to `pid` and is passed over.
    for (const AccessibleElement &application :
        children({ u"org.a11y.atspi.Registry"_s, u"/org/a11y/atspi/accessible/root"_s }))
        if (pidOf(application.service) == pid)
            pending.append(application);
    int looked = 0;
    // The deadline is checked between objects, not during one: an object begun just before 1000 ms
    // still gets its two calls, up to 200 ms each.
    while (!pending.isEmpty() && looked < searchLimit && !patience.hasExpired()) {
        // Taking from the front and appending children at the back visits the tree level by level,
        // so the limit is spent on shallow objects first.
        const AccessibleElement element = pending.takeFirst();
        ++looked;
        if (isFocused(element))
            return element;
        pending.append(children(element));
    }
    return std::nullopt;
}

std::optional<AccessibleElement> AtSpiConnection::focusedElement(qint64 pid)
{
    // The element is copied out so that the lock is not held while isFocused() waits on the
    // application.
    std::optional<AccessibleElement> followed;
    {
        QMutexLocker locker(&m_lock);
        if (const auto known = m_focus.constFind(pid); known != m_focus.constEnd())
            followed = *known;
    }
    // An event may have been missed; the object still has to say it holds the focus.
    if (followed && isFocused(*followed))
        return followed;
    // What the search finds is not stored in m_focus, which only events fill.
    return searchFocus(pid);
}

std::optional<QString> AtSpiConnection::readValue(const AccessibleElement &element)
{
    // An end of -1 asks for the text up to its end. An empty field yields an empty string, which
    // differs from nullopt for a failed reading.
    const std::optional<QDBusMessage> answer = call(element, textInterface, u"GetText"_s, { 0, -1 });
    if (!answer || answer->arguments().isEmpty()
        || answer->arguments().constFirst().metaType() != QMetaType::fromType<QString>())
        return std::nullopt;
    return answer->arguments().constFirst().toString();
}

FieldReading AtSpiConnection::readField(const AccessibleElement &element)
{
    FieldReading reading;
    // The role comes first so that the text of a password field is never requested; such a reading
    // carries only `secure`.
    const std::optional<QDBusMessage> role = call(element, accessibleInterface, u"GetRole"_s);
    if (role && !role->arguments().isEmpty() && role->arguments().constFirst().toUInt() == passwordTextRole) {
        reading.secure = true;
        return reading;
    }
    reading.value = readValue(element);
    // Offsets cannot be converted without the text, so the selection stays absent too.
    if (!reading.value)
        return reading;
    const QString &text = *reading.value;
    const std::optional<QDBusMessage> count = call(element, textInterface, u"GetNSelections"_s);
    if (count && !count->arguments().isEmpty() && count->arguments().constFirst().toInt() > 0) {
        const std::optional<QDBusMessage> selection = call(element, textInterface, u"GetSelection"_s, { 0 });
        if (selection && selection->arguments().size() >= 2) {
            const qint64 start = selection->arguments().at(0).toLongLong();
            const qint64 end = selection->arguments().at(1).toLongLong();
            // Ordering the ends keeps the length from going negative: 7 and 3 become the range
            // from 3 to 7.
            setSelection(reading, text, qMin(start, end), qMax(start, end));
        }
        // When a selection exists but cannot be read, the caret is not used instead: a paste
        // replaces the selection, so an empty range would predict the wrong text.
        return reading;
    }
    const std::optional<QDBusMessage> caret
        = call(element, u"org.freedesktop.DBus.Properties"_s, u"Get"_s, { textInterface, u"CaretOffset"_s });
    if (caret && !caret->arguments().isEmpty()) {
        // The property arrives wrapped in a variant. The validity check matters because an invalid
        // value would convert to 0 and look like a caret at the start.
        const QVariant value = caret->arguments().constFirst().value<QDBusVariant>().variant();
        if (value.isValid())
            setSelection(reading, text, value.toLongLong(), value.toLongLong());
    }
    return reading;
}

} // namespace quenby
