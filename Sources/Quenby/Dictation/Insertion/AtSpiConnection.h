#pragma once

#include "Dictation/Insertion/AccessibleElement.h"
#include "Dictation/Insertion/InsertionDesktop.h"

#include <QDBusConnection>
#include <QHash>
#include <QMutex>
#include <QObject>
#include <QString>

#include <chrono>
#include <optional>

class QDBusMessage;

namespace quenby {

// The accessibility bus (AT-SPI) as the transcript's delivery uses it, on the one thread it
// was made for: every call there waits on another application, each for at most `callLimit`.
// It follows the focus through the "object:state-changed:focused" events, so the focused
// field of an application is usually known without asking; when it is not, the
// application's tree is searched for the focused object, within a bound.
class AtSpiConnection : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds callLimit { 200 };
    // How many objects a search for the focus may look at before it gives up.
    static constexpr int searchLimit = 400;

    // `address` is the accessibility bus; empty: asked from the session bus.
    explicit AtSpiConnection(QString address = {}, QObject *parent = nullptr);
    ~AtSpiConnection() override;

    // Connects and starts following the focus; false when there is no accessibility bus.
    bool open();
    [[nodiscard]] bool isOpen() const { return m_bus && m_bus->isConnected(); }

    [[nodiscard]] std::optional<AccessibleElement> focusedElement(qint64 pid);
    [[nodiscard]] FieldReading readField(const AccessibleElement &element);
    [[nodiscard]] std::optional<QString> readValue(const AccessibleElement &element);

    // `offset` counted in Unicode characters, as the bus counts, turned into UTF-16 units of
    // `text`; clamped to the text.
    [[nodiscard]] static qsizetype utf16Offset(const QString &text, qint64 offset);

private Q_SLOTS:
    void stateChanged(const QDBusMessage &message);

private:
    [[nodiscard]] std::optional<QDBusMessage> call(const AccessibleElement &element, const QString &interface,
        const QString &method, const QVariantList &arguments = {});
    [[nodiscard]] std::optional<qint64> pidOf(const QString &service);
    [[nodiscard]] bool isFocused(const AccessibleElement &element);
    [[nodiscard]] QList<AccessibleElement> children(const AccessibleElement &element);
    [[nodiscard]] std::optional<AccessibleElement> searchFocus(qint64 pid);

    QString m_address;
    QString m_name;
    std::optional<QDBusConnection> m_bus;
    // The last object each process said gained the focus (filled on this thread, read here
    // too: the lock only guards against a reading from elsewhere).
    QMutex m_lock;
    QHash<qint64, AccessibleElement> m_focus;
    QHash<QString, qint64> m_pids;
};

} // namespace quenby
