/*
 * Prepares the runtimes' home folders, imports a runtime's setup and remembers the outcome for
 * each runtime. The constructor loads the stored records; prepareHomes fills m_preparationErrors,
 * which importSetup consults before it starts a walk, so homes have to be prepared first for that
 * refusal to work. An import that ends while the object lives goes through record(), which updates
 * memory and defaults and then signals, and failureMessage reads back the sentence stored there.
 * Each signal follows the update of its map, so a slot already sees the new contents.
 */
#include "ProviderSetup.h"

#include "Agentd/LarkwellFolder.h"
#include "Runtimes/AgentAdapter.h"
#include "Runtimes/AgentAdapterRegistry.h"
#include "Runtimes/AgentAdapters.h"
#include "Runtimes/MigrationFailure.h"
#include "Runtimes/ProviderHome.h"
#include "Runtimes/ProviderLog.h"
#include "Runtimes/Toolchain.h"
#include "Support/AtomicFile.h"
#include "Support/Clock.h"
#include "Support/DefaultsStore.h"
#include "Support/Failure.h"
#include "Support/JSONValue.h"

#include <QDir>
#include <QPointer>
#include <QProcessEnvironment>

#include <exception>

#include <pwd.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

// getpwuid_r, since other threads may read the user database at the same moment; the
// environment's word only when the database has no entry for this user.
QString setupLoginName()
{
    // sysconf gives -1 when the system names no size; 16,384 bytes are used then.
    const long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    QByteArray buffer(size > 0 ? qsizetype(size) : 16'384, '\0');
    passwd entry {};
    passwd *found = nullptr;
    // A user without an entry shows as a return of 0 with `found` null, so both are tested, and an
    // empty name counts as no entry. pw_name points into `buffer`, so it is turned into a QString
    // before the buffer goes.
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), size_t(buffer.size()), &found) == 0 && found && found->pw_name
        && *found->pw_name)
        return QString::fromLocal8Bit(found->pw_name);
    const QString user = qEnvironmentVariable("USER");
    return user.isEmpty() ? qEnvironmentVariable("LOGNAME") : user;
}

QMap<QString, QString> setupProcessEnvironment()
{
    QMap<QString, QString> result;
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString &name : environment.keys())
        result.insert(name, environment.value(name));
    return result;
}

QUrl setupFolderURL(const QString &path)
{
    // cleanPath folds doubled slashes and "..": "/data//x/../Larkwell" becomes "/data/Larkwell".
    return QUrl::fromLocalFile(QDir::cleanPath(path));
}

} // namespace

const QString ProviderSetup::preparationFailedSentence = u"Couldn’t prepare this setup. Check folder permissions and "
                                                         u"available storage, then restart Larkwell to retry."_s;
const QString ProviderSetup::notPreparedSentence
    = u"This setup could not be prepared. Check folder permissions and available storage, then try again."_s;
const QString ProviderSetup::notCopiedSentence
    = u"This setup could not be copied. Check folder permissions and available storage, then try again."_s;

ProviderSetup::Places ProviderSetup::Places::of(
    const QUrl &home, const QMap<QString, QString> &environment, const QString &userName)
{
    // A relative XDG_DATA_HOME is invalid for the base-directory rules, which say to ignore it.
    const QString data = environment.value(u"XDG_DATA_HOME"_s);
    // An unset variable arrives as an empty string, which fails the test for a leading "/" just as
    // "share" does, so both lead to .local/share in the home folder.
    const QString applicationSupport
        = data.startsWith(u'/') ? data : QDir(home.toLocalFile()).filePath(u".local/share"_s);
    return Places {
        .home = home,
        .importSource = home,
        .folderRoot = LarkwellFolder(home).url,
        .applicationSupport = setupFolderURL(applicationSupport),
        .userName = userName,
    };
}

ProviderSetup::Places ProviderSetup::Places::standard()
{
    return of(ProviderHome::userHome(), setupProcessEnvironment(), setupLoginName());
}

QString ProviderSetup::recordKey(const CLIProvider &provider)
{
    // The raw value is part of the key, and messageKey builds on this one: a raw value "x" gives
    // "ProviderSetup.x" and "ProviderSetup.x.message". Changing a runtime's raw value leaves its
    // stored record behind under the old key.
    return u"ProviderSetup."_s + provider.rawValue();
}

QString ProviderSetup::messageKey(const CLIProvider &provider)
{
    return recordKey(provider) + u".message"_s;
}

// The initialiser of m_toolchainRoot reads m_places, which works because m_places is declared
// before it in the class. The registry is held by reference and must outlive this object. Without
// defaults the object starts with no records and keeps new ones in memory only.
ProviderSetup::ProviderSetup(Places places, std::shared_ptr<DefaultsStore> defaults,
    const AgentAdapterRegistry &registry, std::shared_ptr<Clock> clock, QObject *parent)
    : QObject(parent)
    , m_places(std::move(places))
    , m_defaults(std::move(defaults))
    , m_registry(registry)
    , m_clock(clock ? std::move(clock) : Clock::system())
    , m_toolchainRoot(setupFolderURL(m_places.applicationSupport.toLocalFile() + u"/Larkwell"_s))
{
    if (!m_defaults)
        return;
    // One moment for the whole load, so records without a readable date all get the same one.
    const QDateTime now = m_clock->now();
    for (const CLIProvider &provider : CLIProvider::allCases(m_registry)) {
        const std::optional<QString> stored = m_defaults->string(recordKey(provider));
        if (!stored)
            continue;
        if (const std::optional<Record> record = Record::fromStoredText(*stored, now))
            m_records.insert(provider, *record);
    }
}

ProviderSetup::ProviderSetup(Places places, std::shared_ptr<DefaultsStore> defaults, QObject *parent)
    : ProviderSetup(std::move(places), std::move(defaults), AgentAdapters::shared(), Clock::system(), parent)
{ }

ProviderSetup::~ProviderSetup() = default;

void ProviderSetup::prepareHomes()
{
    // The home of a runtime is its settings folder, which is what this prepares; the log line
    // names the file system's reason, the kept sentence what the person can do.
    const QMap<QString, QString> failures = ProviderHome::prepareSystemHomes(m_registry, m_places.home);
    // Built anew on each call and compared with the old map as a whole, so a second call with the
    // same failures signals nothing.
    QMap<CLIProvider, QString> errors;
    for (const CLIProvider &provider : CLIProvider::allCases(m_registry)) {
        if (failures.contains(provider.rawValue()))
            errors.insert(provider, preparationFailedSentence);
    }
    if (errors == m_preparationErrors)
        return;
    m_preparationErrors = errors;
    Q_EMIT preparationErrorsChanged();
}

QMap<QString, QString> ProviderSetup::environment() const
{
    return ProviderHome::terminalEnvironment(m_registry, m_places.home, m_places.userName);
}

QString ProviderSetup::toolsBin() const
{
    return Toolchain::bin(m_toolchainRoot.toLocalFile());
}

QUrl ProviderSetup::home(const CLIProvider &provider) const
{
    return ProviderHome::systemDirectory(provider.adapter(m_registry), m_places.home);
}

std::optional<CLIProvider> ProviderSetup::provider(const QString &id) const
{
    return CLIProvider::fromRawValue(id, m_registry);
}

// The parameters are taken by value because the coroutine goes on after the caller's full
// expression may have ended; a reference could dangle past the co_await.
QCoro::Task<ProviderHome::ImportReport> ProviderSetup::importSetup(
    CLIProvider provider, ProviderHome::ImportProgressHandler progress)
{
    // The object may be destroyed while the walk is awaited. After the co_await, members are used
    // only once this pointer has been checked.
    QPointer<ProviderSetup> self(this);
    // Refused before a walk is made. As this is a coroutine, the error reaches the caller where it
    // awaits the task, not at the call itself.
    if (m_preparationErrors.contains(provider)) {
        record(Decision::failed, provider, notPreparedSentence);
        throw MigrationFailure(MigrationFailure::unavailable);
    }
    // Kept in the coroutine's frame, so it lasts through the whole wait for the walk.
    const AgentAdapter adapter = provider.adapter(m_registry);
    QCoro::Task<ProviderHome::ImportReport> walk = ProviderHome::importSetup(adapter, m_registry.sharedNever(),
        ProviderHome::systemDirectory(adapter, m_places.importSource), home(provider), m_places.folderRoot,
        ProviderHome::sharedSkillsDirectory(m_places.home), std::move(progress));
    ProviderHome::ImportReport report;
    // The error is carried out of the handlers, so recording and rethrowing stand once for both
    // kinds, and the caller gets the same exception.
    std::exception_ptr failure;
    std::optional<QString> sentence;
    try {
        report = co_await std::move(walk);
    } catch (const MigrationFailure &) {
        // Every failure of the import's own kind keeps the same sentence, the setup already
        // in use included.
        failure = std::current_exception();
        sentence = notPreparedSentence;
    } catch (...) {
        failure = std::current_exception();
        sentence = notCopiedSentence;
    }
    if (failure) {
        // Recorded before the error goes on, so a caller that catches it can already ask
        // failureMessage for the sentence.
        if (self)
            self->record(Decision::failed, provider, sentence);
        std::rethrow_exception(failure);
    }
    // The copy has been made even though the object is gone, so the caller still gets its report;
    // no report file and no record are written.
    if (!self)
        co_return report;
    // Kept before the record is made, so a slot of recordsChanged finds the new report in
    // lastReport().
    keepReport(provider, report);
    try {
        writeReport(report, provider);
    } catch (const std::exception &error) {
        // The copy is done; without its report file it still counts as imported.
        qCWarning(ProviderLog::provider, "import report of %s was not written: %s", qUtf8Printable(provider.rawValue()),
            qUtf8Printable(Failure::sentenceOf(error)));
    }
    record(Decision::imported, provider, std::nullopt);
    co_return report;
}

std::optional<QString> ProviderSetup::failureMessage(const CLIProvider &provider) const
{
    // The record in memory decides whether there is a failure and the defaults supply the
    // sentence, so without defaults even a failed record gives nothing.
    const auto found = m_records.constFind(provider);
    if (found == m_records.cend() || found->decision != Decision::failed || !m_defaults)
        return std::nullopt;
    return m_defaults->string(messageKey(provider));
}

void ProviderSetup::record(Decision decision, const CLIProvider &provider, const std::optional<QString> &message)
{
    const Record made { decision, m_clock->now() };
    const auto before = m_records.constFind(provider);
    // The moment is part of the comparison: the same decision made again at a later time counts as
    // a change.
    const bool changed = before == m_records.cend() || *before != made;
    m_records.insert(provider, made);
    if (m_defaults) {
        bool kept = m_defaults->set(recordKey(provider), JSONValue(made.storedText()));
        // `kept` stands last in the condition so that the second write is tried even when the
        // first one failed; in front, it would skip that write.
        kept = (message ? m_defaults->set(messageKey(provider), JSONValue(*message))
                        : m_defaults->remove(messageKey(provider)))
            && kept;
        // A failed store is only logged. The decision made above stays in m_records.
        if (!kept)
            qCWarning(
                ProviderLog::provider, "the import decision of %s was not stored", qUtf8Printable(provider.rawValue()));
    }
    if (changed)
        Q_EMIT recordsChanged();
}

void ProviderSetup::writeReport(const ProviderHome::ImportReport &report, const CLIProvider &provider) const
{
    // A new file renamed over the name: whatever stood there, a link included, is replaced
    // rather than written through. The home is private, and so is its report.
    AtomicFile::write(home(provider).toLocalFile() + u'/' + ProviderHome::ImportReport::fileName, report.json(), 0600);
}

void ProviderSetup::keepReport(const CLIProvider &provider, const ProviderHome::ImportReport &report)
{
    // An equal report returns early, so importing again with the same result sends no signal.
    const auto found = m_lastReport.constFind(provider);
    if (found != m_lastReport.cend() && *found == report)
        return;
    m_lastReport.insert(provider, report);
    Q_EMIT lastReportChanged();
}

} // namespace quenby
