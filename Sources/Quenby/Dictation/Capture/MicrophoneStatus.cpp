#include "Dictation/Capture/MicrophoneStatus.h"

#include "Dictation/LidState.h"

#include <QByteArray>
#include <QCollator>
#include <QDeadlineTimer>

#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/mainloop.h>
#include <pulse/proplist.h>

#include <algorithm>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace quenby {

namespace {

// One source as the server described it, before the lid is read.
struct SourceFacts
{
    quint32 index = 0;
    QString name;
    QString description;
    QString bus;
    QString formFactor;
    bool monitor = false;
};

QString propertyText(pa_proplist *properties, const char *key)
{
    const char *value = properties ? pa_proplist_gets(properties, key) : nullptr;
    return value ? QString::fromUtf8(value) : QString();
}

SourceFacts factsOf(const pa_source_info &info)
{
    SourceFacts facts;
    facts.index = info.index;
    facts.name = info.name ? QString::fromUtf8(info.name) : QString();
    facts.description = info.description ? QString::fromUtf8(info.description) : QString();
    facts.bus = propertyText(info.proplist, PA_PROP_DEVICE_BUS);
    facts.formFactor = propertyText(info.proplist, PA_PROP_DEVICE_FORM_FACTOR);
    facts.monitor = info.monitor_of_sink != PA_INVALID_INDEX;
    return facts;
}

// A synchronous conversation with the sound server on a main loop of its own, every wait
// bounded by one deadline. Nothing here reaches Qt's event loop.
class SoundServerQuery
{
public:
    explicit SoundServerQuery(const MicrophoneStatus::Source &source)
        : m_deadline(std::max(source.patienceMs, 0))
        , m_loop(pa_mainloop_new())
    {
        if (!m_loop)
            return;
        m_context = pa_context_new(pa_mainloop_get_api(m_loop), "Larkwell");
        if (!m_context)
            return;
        const QString &server = source.server;
        const QByteArray address = server.toUtf8();
        // Never start a server of our own: asking which microphones exist must not create one.
        if (pa_context_connect(
                m_context, server.isEmpty() ? nullptr : address.constData(), PA_CONTEXT_NOAUTOSPAWN, nullptr)
            < 0)
            return;
        m_ready = runUntil([this] {
            const pa_context_state_t state = pa_context_get_state(m_context);
            return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
        }) && pa_context_get_state(m_context) == PA_CONTEXT_READY;
    }

    ~SoundServerQuery()
    {
        if (m_context) {
            pa_context_disconnect(m_context);
            pa_context_unref(m_context);
        }
        if (m_loop)
            pa_mainloop_free(m_loop);
    }

    SoundServerQuery(const SoundServerQuery &) = delete;
    SoundServerQuery &operator=(const SoundServerQuery &) = delete;

    [[nodiscard]] bool ready() const { return m_ready; }

    // Every source in the server's order; none when the server stopped answering.
    [[nodiscard]] std::optional<QList<SourceFacts>> sources()
    {
        Collected collected;
        if (!await(pa_context_get_source_info_list(m_context, &SoundServerQuery::collect, &collected))
            || !collected.complete)
            return std::nullopt;
        return collected.sources;
    }

    // The source named `name`; none when there is none or the server stopped answering.
    [[nodiscard]] std::optional<SourceFacts> source(const QString &name)
    {
        Collected collected;
        const QByteArray bytes = name.toUtf8();
        if (!await(pa_context_get_source_info_by_name(
                m_context, bytes.constData(), &SoundServerQuery::collect, &collected))
            || !collected.complete || collected.sources.isEmpty())
            return std::nullopt;
        return collected.sources.constFirst();
    }

    // The server's default source's name; "" when it has none or did not answer.
    [[nodiscard]] QString defaultSource()
    {
        QString name;
        const auto take = [](pa_context *, const pa_server_info *info, void *userdata) {
            if (info && info->default_source_name)
                *static_cast<QString *>(userdata) = QString::fromUtf8(info->default_source_name);
        };
        if (!await(pa_context_get_server_info(m_context, take, &name)))
            return {};
        return name;
    }

private:
    struct Collected
    {
        QList<SourceFacts> sources;
        bool complete = false;
    };

    static void collect(pa_context *, const pa_source_info *info, int eol, void *userdata)
    {
        auto *collected = static_cast<Collected *>(userdata);
        // A negative end marks a failed query (the source by that name does not exist).
        if (eol != 0) {
            collected->complete = eol > 0;
            return;
        }
        if (info)
            collected->sources.append(factsOf(*info));
    }

    // Waits for `operation` to end; false when it could not start, the server went away, or
    // the deadline passed (the operation is then cancelled so its callback never runs late).
    bool await(pa_operation *operation)
    {
        if (!operation)
            return false;
        const bool done = runUntil([operation] { return pa_operation_get_state(operation) != PA_OPERATION_RUNNING; });
        if (!done)
            pa_operation_cancel(operation);
        const bool finished = done && pa_operation_get_state(operation) == PA_OPERATION_DONE;
        pa_operation_unref(operation);
        return finished && PA_CONTEXT_IS_GOOD(pa_context_get_state(m_context));
    }

    template<typename Done> bool runUntil(Done done)
    {
        while (!done()) {
            const qint64 left = m_deadline.remainingTime();
            if (left == 0)
                return false;
            if (pa_mainloop_prepare(m_loop, static_cast<int>(std::min<qint64>(left, 60000) * 1000)) < 0
                || pa_mainloop_poll(m_loop) < 0 || pa_mainloop_dispatch(m_loop) < 0)
                return false;
        }
        return true;
    }

    QDeadlineTimer m_deadline;
    pa_mainloop *m_loop = nullptr;
    pa_context *m_context = nullptr;
    bool m_ready = false;
};

bool builtInTransport(const SourceFacts &facts)
{
    return facts.formFactor == u"internal"_s || facts.bus == u"pci"_s || facts.bus == u"platform"_s;
}

MicrophoneStatus describe(const SourceFacts &facts, bool lidClosed)
{
    MicrophoneStatus status;
    status.name = facts.description.isEmpty() ? MicrophoneStatus::systemDefault.toString() : facts.description;
    status.deviceID = facts.index + 1;
    status.uid = facts.name;
    status.isBluetooth = facts.bus == u"bluetooth"_s;
    status.isBuiltIn = builtInTransport(facts);
    status.blockedByLid = lidClosed && status.isBuiltIn;
    return status;
}

MicrophoneStatus missing(QStringView sentence)
{
    MicrophoneStatus status;
    status.name = sentence.toString();
    return status;
}

const LidState &lidOf(const MicrophoneStatus::Source &source)
{
    return source.lid ? *source.lid : LidState::system();
}

} // namespace

QList<MicrophoneStatus> MicrophoneStatus::available(const Source &source)
{
    SoundServerQuery query(source);
    if (!query.ready())
        return {};
    std::optional<QList<SourceFacts>> sources = query.sources();
    if (!sources)
        return {};
    sources->removeIf([](const SourceFacts &facts) { return facts.monitor; });
    // The lid is asked once per query, and only when a built-in input could be silenced by it.
    const bool lidClosed = std::any_of(sources->cbegin(), sources->cend(), builtInTransport) && lidOf(source).closed();
    QList<MicrophoneStatus> statuses;
    statuses.reserve(sources->size());
    for (const SourceFacts &facts : std::as_const(*sources))
        statuses.append(describe(facts, lidClosed));
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(
        statuses.begin(), statuses.end(), [&collator](const MicrophoneStatus &a, const MicrophoneStatus &b) {
            return collator.compare(a.name, b.name) < 0;
        });
    return statuses;
}

MicrophoneStatus MicrophoneStatus::current(const QString &uid, const Source &source)
{
    if (!uid.isEmpty()) {
        const QList<MicrophoneStatus> present = available(source);
        const auto chosen = std::find_if(
            present.cbegin(), present.cend(), [&uid](const MicrophoneStatus &status) { return status.uid == uid; });
        return chosen == present.cend() ? missing(selectedDisconnected) : *chosen;
    }
    SoundServerQuery query(source);
    if (!query.ready())
        return missing(noInputDevice);
    const QString name = query.defaultSource();
    if (name.isEmpty())
        return missing(noInputDevice);
    // The default is described as it is, monitor or not: it is what a recording would use.
    const std::optional<SourceFacts> facts = query.source(name);
    if (!facts)
        return missing(noInputDevice);
    return describe(*facts, builtInTransport(*facts) && lidOf(source).closed());
}

QList<MicrophoneStatus> MicrophoneStatus::available()
{
    return available(Source {});
}

MicrophoneStatus MicrophoneStatus::current(const QString &uid)
{
    return current(uid, Source {});
}

} // namespace quenby
