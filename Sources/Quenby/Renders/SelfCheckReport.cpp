#include "SelfCheckReport.h"

#include "Design/LarkwellBrand.h"
#include "EntryChecks.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <iterator>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

struct SelfCheckFormRow
{
    SelfCheckReport::Kind kind;
    const char16_t *verdict;
    bool emptyPasses;
    bool notes;
};

// The chat, profile-typing and shell checks judge only what they recorded; the board, pan,
// hits and market checks count a run that reached no check as a failure, since it means the
// scene never came up.
constexpr SelfCheckFormRow selfCheckForms[] = {
    { SelfCheckReport::Kind::chat, u"ok", true, true },
    { SelfCheckReport::Kind::board, u"passed", false, true },
    { SelfCheckReport::Kind::boardBack, u"passed", false, true },
    { SelfCheckReport::Kind::pan, u"ok", false, true },
    { SelfCheckReport::Kind::boardHits, u"ok", false, true },
    { SelfCheckReport::Kind::market, u"ok", false, true },
    { SelfCheckReport::Kind::profileTyping, u"ok", true, true },
    { SelfCheckReport::Kind::shell, u"passed", true, false },
};

} // namespace

SelfCheckReport::Form SelfCheckReport::form(Kind kind)
{
    const auto *row = std::find_if(std::begin(selfCheckForms), std::end(selfCheckForms),
        [kind](const SelfCheckFormRow &candidate) { return candidate.kind == kind; });
    Q_ASSERT(row != std::end(selfCheckForms));
    return Form { QString::fromUtf16(row->verdict), row->emptyPasses, row->notes };
}

SelfCheckReport::SelfCheckReport(Kind kind)
    : m_kind(kind)
{ }

void SelfCheckReport::check(const QString &name, bool seen)
{
    m_checks.insert(name, seen);
}

void SelfCheckReport::note(const QString &label, JSONValue value)
{
    m_notes.insert(label, std::move(value));
}

void SelfCheckReport::note(const QString &label, const QString &text)
{
    note(label, JSONValue(text));
}

void SelfCheckReport::checkTimed(const QString &name, bool seen)
{
    check(name, seen);
    if (!m_timed.contains(name))
        m_timed.append(name);
}

void SelfCheckReport::noteTimed(const QString &label, JSONValue value)
{
    note(label, std::move(value));
    if (!m_timed.contains(label))
        m_timed.append(label);
}

void SelfCheckReport::noteTimed(const QString &label, const QString &text)
{
    noteTimed(label, JSONValue(text));
}

void SelfCheckReport::timedOn(const QScreen *screen)
{
    m_screen = {};
    m_screen.insert(u"platform"_s, JSONValue(QGuiApplication::platformName()));
    if (!screen)
        return;
    const QSize size = screen->size();
    m_screen.insert(u"name"_s, JSONValue(screen->name()));
    m_screen.insert(u"size"_s, JSONValue(QString::number(size.width()) + u'x' + QString::number(size.height())));
    m_screen.insert(u"devicePixelRatio"_s, JSONValue(double(screen->devicePixelRatio())));
}

JSONValue::Object SelfCheckReport::timing() const
{
    JSONValue::Object screen = m_screen;
    if (screen.isEmpty() && qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        SelfCheckReport primary;
        primary.timedOn(QGuiApplication::primaryScreen());
        screen = primary.m_screen;
    }
    QStringList figures = m_timed;
    figures.sort();
    JSONValue::Array names;
    for (const QString &figure : std::as_const(figures))
        names.append(JSONValue(figure));
    // Timed figures depend on how the program was built and how busy the machine was: both
    // go beside them, so a figure over its budget can be read for what it says.
    return JSONValue::Object {
        { u"build"_s, JSONValue(LarkwellBrand::buildType()) },
        { u"figures"_s, JSONValue(std::move(names)) },
        { u"load"_s, JSONValue(machineLoad(m_loadavg)) },
        { u"screen"_s, JSONValue(std::move(screen)) },
    };
}

JSONValue::Object SelfCheckReport::machineLoad(const QString &loadavg)
{
    JSONValue::Object load { { u"cores"_s, JSONValue(QThread::idealThreadCount()) } };
    QFile file(loadavg);
    if (!file.open(QIODevice::ReadOnly))
        return load;
    // One short line; a larger file is not the kernel's.
    const QList<QByteArray> fields = file.read(256).simplified().split(' ');
    const QStringView names[] = { u"one_minute", u"five_minutes", u"fifteen_minutes" };
    for (qsizetype i = 0; i < qsizetype(std::size(names)) && i < fields.size(); ++i) {
        bool read = false;
        const double value = fields.at(i).toDouble(&read);
        if (read)
            load.insert(names[i].toString(), JSONValue(value));
    }
    return load;
}

void SelfCheckReport::set(const QString &key, JSONValue value)
{
    m_members.insert(key, std::move(value));
}

std::optional<bool> SelfCheckReport::value(const QString &name) const
{
    const auto found = m_checks.constFind(name);
    if (found == m_checks.constEnd())
        return std::nullopt;
    return *found;
}

bool SelfCheckReport::passed() const
{
    if (m_checks.isEmpty())
        return form(m_kind).emptyPasses;
    return std::all_of(m_checks.cbegin(), m_checks.cend(), [](bool seen) { return seen; });
}

QStringList SelfCheckReport::failed() const
{
    QStringList names;
    for (auto it = m_checks.cbegin(); it != m_checks.cend(); ++it) {
        if (!it.value())
            names.append(it.key());
    }
    return names;
}

QString SelfCheckReport::failureLine() const
{
    if (passed())
        return {};
    const QStringList names = failed();
    // Without a false check, a run fails only by reaching none: its scene never came up.
    if (names.isEmpty())
        return u"The self-check failed: it reached none of its checks."_s;
    return u"The self-check failed: "_s + names.join(u"; "_s) + u'.';
}

JSONValue::Object SelfCheckReport::object() const
{
    const Form shape = form(m_kind);
    JSONValue::Object report = m_members;
    JSONValue::Object checks;
    for (auto it = m_checks.cbegin(); it != m_checks.cend(); ++it)
        checks.insert(it.key(), JSONValue(it.value()));
    report.insert(u"checks"_s, JSONValue(std::move(checks)));
    if (shape.notes)
        report.insert(u"notes"_s, JSONValue(m_notes));
    else
        report.remove(u"notes"_s);
    if (!m_timed.isEmpty())
        report.insert(u"timing"_s, JSONValue(timing()));
    report.insert(shape.verdict, JSONValue(passed()));
    return report;
}

QByteArray SelfCheckReport::bytes() const
{
    return EntryChecks::reportBytes(object());
}

bool SelfCheckReport::write(const QString &path, std::FILE *err) const
{
    if (const std::optional<QString> unwritten = EntryChecks::writeReport(object(), path)) {
        // Without its report a passing run would end with 0 and nothing to show for it.
        std::fprintf(err, "The self-check's report could not be written: %s\n", unwritten->toUtf8().constData());
        return false;
    }
    if (const QString failure = failureLine(); !failure.isEmpty())
        std::fprintf(err, "%s\n", failure.toUtf8().constData());
    return passed();
}

} // namespace quenby
