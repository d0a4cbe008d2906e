#include "CloudPickExchange.h"

#include "Credentials/ConnectHome.h"
#include "Support/AtomicFile.h"
#include "Support/Clock.h"
#include "Support/PosixError.h"
#include "Support/PrivateFolder.h"
#include "Support/RegularFile.h"
#include "Support/TextRules.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileSystemWatcher>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QUuid>

#include <algorithm>

#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

const QString noticeSuffix = u".notice"_s;
// A notice is a name and three UUIDs; anything much larger was not written by an exchange.
constexpr qint64 noticeSizeLimit = 4096;
// An answer is three short lines.
constexpr qint64 pickSizeLimit = 256;

// The notice's posting time, from the start of its name ("<ms>-<uuid>.notice").
std::optional<qint64> noticeStamp(const QString &name)
{
    bool ok = false;
    const qint64 stamp = name.section(u'-', 0, 0).toLongLong(&ok);
    return ok ? std::optional(stamp) : std::nullopt;
}

std::optional<QMap<QString, QString>> noticeInfo(const QJsonObject &notice)
{
    if (notice.value(u"name"_s).toString() != CloudTerminals::PickRequest::name)
        return std::nullopt;
    const QJsonValue info = notice.value(u"userInfo"_s);
    if (!info.isObject())
        return std::nullopt;
    QMap<QString, QString> texts;
    const QJsonObject object = info.toObject();
    for (auto entry = object.begin(); entry != object.end(); ++entry) {
        if (!entry.value().isString())
            return std::nullopt;
        texts.insert(entry.key(), entry.value().toString());
    }
    return texts;
}

std::optional<CloudTerminals::PickRequest> readNotice(const QString &path)
{
    const auto bytes = RegularFile::read(path, noticeSizeLimit, RegularFile::FinalLink::refuse);
    if (!bytes)
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(*bytes);
    if (!document.isObject())
        return std::nullopt;
    return CloudTerminals::PickRequest::fromUserInfo(noticeInfo(document.object()));
}

} // namespace

CloudPickExchange::CloudPickExchange(QString folder, std::shared_ptr<Clock> clock, QObject *parent)
    : QObject(parent)
    , m_folder(std::move(folder))
    , m_clock(clock ? std::move(clock) : Clock::system())
{ }

CloudPickExchange::~CloudPickExchange() = default;

std::optional<QString> CloudPickExchange::defaultFolder()
{
    const auto root = ConnectHome::defaultRoot();
    if (!root)
        return std::nullopt;
    return *root + u"/larkwell-cloud-pick"_s;
}

QString CloudPickExchange::picksFolder() const
{
    return QDir(m_folder).filePath(u"picks"_s);
}

void CloudPickExchange::ensureFolder(const QString &folder) const
{
    if (const int error = PrivateFolder::ensure(folder, ::geteuid()))
        throw PosixError(error);
}

QStringList CloudPickExchange::noticeNames() const
{
    QStringList names = QDir(m_folder).entryList({ u"*"_s + noticeSuffix }, QDir::Files | QDir::NoSymLinks);
    names.sort();
    return names;
}

bool CloudPickExchange::stale(const QString &noticeName) const
{
    const auto stamp = noticeStamp(noticeName);
    return !stamp || m_clock->now().toMSecsSinceEpoch() - *stamp > noticeLifetime.count();
}

void CloudPickExchange::post(const CloudTerminals::PickRequest &request)
{
    ensureFolder(m_folder);
    for (const QString &name : noticeNames()) {
        if (stale(name))
            QFile::remove(QDir(m_folder).filePath(name));
    }
    forgetPick(request.tab);
    QJsonObject info;
    const auto texts = request.userInfo();
    for (auto entry = texts.begin(); entry != texts.end(); ++entry)
        info.insert(entry.key(), entry.value());
    const QJsonObject notice { { u"name"_s, CloudTerminals::PickRequest::name.toString() }, { u"userInfo"_s, info } };
    const QString name = QString::number(m_clock->now().toMSecsSinceEpoch()) + u'-'
        + QUuid::createUuid().toString(QUuid::WithoutBraces).toLower() + noticeSuffix;
    AtomicFile::write(QDir(m_folder).filePath(name), QJsonDocument(notice).toJson(QJsonDocument::Compact), 0600);
}

std::function<std::optional<QString>()> CloudPickExchange::pickReader(const QUuid &tab) const
{
    return [path = CloudTerminals::pickFile(picksFolder(), tab)]() -> std::optional<QString> {
        const auto bytes = RegularFile::read(path, pickSizeLimit, RegularFile::FinalLink::refuse);
        if (!bytes)
            return std::nullopt;
        return TextRules::strictUtf8(*bytes, true);
    };
}

void CloudPickExchange::forgetPick(const QUuid &tab)
{
    QFile::remove(CloudTerminals::pickFile(picksFolder(), tab));
}

bool CloudPickExchange::listen()
{
    if (m_watcher)
        return true;
    if (PrivateFolder::ensure(m_folder, ::geteuid()) != 0)
        return false;
    auto watcher = new QFileSystemWatcher(this);
    if (!watcher->addPath(m_folder)) {
        delete watcher;
        return false;
    }
    m_watcher = watcher;
    const QStringList waiting = noticeNames();
    m_seen = QSet<QString>(waiting.begin(), waiting.end());
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &CloudPickExchange::collect);
    return true;
}

void CloudPickExchange::collect()
{
    if (!m_watcher)
        return;
    const QStringList names = noticeNames();
    QList<CloudTerminals::PickRequest> arrived;
    for (const QString &name : names) {
        if (m_seen.contains(name))
            continue;
        m_seen.insert(name);
        if (stale(name))
            continue;
        if (const auto request = readNotice(QDir(m_folder).filePath(name)))
            arrived.append(*request);
    }
    // Names of removed notices need not be kept; a new notice never takes an old name.
    m_seen.intersect(QSet<QString>(names.begin(), names.end()));
    const QPointer<CloudPickExchange> alive(this);
    for (const CloudTerminals::PickRequest &request : arrived) {
        Q_EMIT requested(request);
        if (!alive)
            return;
    }
}

void CloudPickExchange::writePick(const QUuid &tab, const QString &text)
{
    ensureFolder(m_folder);
    ensureFolder(picksFolder());
    AtomicFile::write(CloudTerminals::pickFile(picksFolder(), tab), text.toUtf8(), 0600);
}

void CloudPickExchange::acknowledge(const CloudTerminals::PickRequest &request)
{
    writePick(request.tab, CloudTerminals::pickAcknowledgement(request.request));
}

void CloudPickExchange::answer(const CloudTerminals::PickRequest &request, const CloudTerminalChoice &choice)
{
    writePick(request.tab, CloudTerminals::pickAnswer(request.request, choice));
}

} // namespace quenby
