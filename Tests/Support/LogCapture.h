#pragma once

#include <QByteArray>
#include <QList>
#include <QLoggingCategory>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace quenby::test {

// Collects the messages logged while it lives, from any thread. Given a category it keeps
// only that category's messages and hands every other one on to the handler installed
// before it; without one it keeps everything. Logging filter rules given with it hold while
// it lives (`everyLevel` lets every category speak at debug and info, so a secret logged at
// any level would be caught). One capture at a time.
class LogCapture
{
public:
    struct Line
    {
        QtMsgType type;
        QString category;
        QString message;

        // "category: message", the way the application's own log writes a line.
        [[nodiscard]] QString tagged() const { return category + QStringLiteral(": ") + message; }
        // "level: message", the level one of debug, info, warning, error, fatal.
        [[nodiscard]] QString leveled() const
        {
            const char *level = type == QtDebugMsg ? "debug"
                : type == QtInfoMsg                ? "info"
                : type == QtWarningMsg             ? "warning"
                : type == QtCriticalMsg            ? "error"
                                                   : "fatal";
            return QString::fromLatin1(level) + QStringLiteral(": ") + message;
        }
    };

    static inline const QString everyLevel = QStringLiteral("*.debug=true\n*.info=true");

    explicit LogCapture(QByteArray category = {}, const QString &filterRules = {})
        : m_category(std::move(category))
        , m_filtered(!filterRules.isEmpty())
    {
        if (m_filtered)
            QLoggingCategory::setFilterRules(filterRules);
        {
            const QMutexLocker guard(&lock());
            current() = this;
        }
        m_previous = qInstallMessageHandler(&LogCapture::take);
    }

    ~LogCapture()
    {
        qInstallMessageHandler(m_previous);
        if (m_filtered)
            QLoggingCategory::setFilterRules(QString());
        const QMutexLocker guard(&lock());
        current() = nullptr;
    }

    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    [[nodiscard]] QList<Line> entries() const
    {
        const QMutexLocker guard(&lock());
        return m_lines;
    }

    // The messages alone, in the order they came.
    [[nodiscard]] QStringList messages() const
    {
        QStringList out;
        for (const Line &line : entries())
            out.append(line.message);
        return out;
    }

    // Each message after its category, as "category: message".
    [[nodiscard]] QStringList tagged() const
    {
        QStringList out;
        for (const Line &line : entries())
            out.append(line.tagged());
        return out;
    }

    // Each message after its level, as "info: message".
    [[nodiscard]] QStringList leveled() const
    {
        QStringList out;
        for (const Line &line : entries())
            out.append(line.leveled());
        return out;
    }

    // Every message, one per line.
    [[nodiscard]] QString text() const { return messages().join(u'\n'); }

    void clear()
    {
        const QMutexLocker guard(&lock());
        m_lines.clear();
    }

private:
    static QMutex &lock()
    {
        static QMutex mutex;
        return mutex;
    }
    static LogCapture *&current()
    {
        static LogCapture *capture = nullptr;
        return capture;
    }

    static void take(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        QtMessageHandler handOn = nullptr;
        {
            const QMutexLocker guard(&lock());
            LogCapture *capture = current();
            if (!capture)
                return;
            const QByteArray category(context.category ? context.category : "");
            if (capture->m_category.isEmpty() || category == capture->m_category)
                capture->m_lines.append({ type, QString::fromUtf8(category), message });
            else
                handOn = capture->m_previous;
        }
        if (handOn)
            handOn(type, context, message);
    }

    QByteArray m_category;
    bool m_filtered = false;
    QtMessageHandler m_previous = nullptr;
    QList<Line> m_lines;
};

} // namespace quenby::test
