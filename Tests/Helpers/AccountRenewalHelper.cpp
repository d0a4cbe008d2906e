// account_renewal_helper STORE-FOLDER LOCK-PATH RENEW-URL
//
// Asks a renewal coordinator for a token, as one copy of the application would: the stored
// credential is STORE-FOLDER/credential.json, the renewal lock is LOCK-PATH, and a renewal
// POSTs {"refreshToken"} to RENEW-URL and reads {"accessToken","refreshToken","expiresIn"}.
// Prints the access token it got and exits 0, or prints the failure's code and exits 1.

#include "Account/AccountRenewal.h"
#include "Account/AccountRenewalLock.h"
#include "Support/Failure.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QTimer>

#include <QCoroNetworkReply>

#include <cstdio>
#include <memory>
#include <stdexcept>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

// Runs one token request from start to exit code: main queues run() on the event loop, and run()
// builds the renewal from a FileStore, a lock and renewAt(), then awaits its token. The credential
// lives in the file alone, which load() reads afresh on each call, so helpers started on the same
// folder share it. Failures in the store or the request travel as exceptions and end in run(),
// which turns them into a line on stderr and status 1.
struct Credential
{
    QString accessToken;
    QString refreshToken;
    QDateTime expiresAt;
};

class FileStore
{
public:
    explicit FileStore(QString folder)
        : m_path(folder + u"/credential.json"_s)
    { }

    // A missing file is the signed-out case and gives nullopt; a file that exists but cannot be
    // opened throws instead. Content that is not a JSON object still gives a credential, with
    // empty tokens and an invalid date.
    QCoro::Task<std::optional<Credential>> load() const
    {
        QFile file(m_path);
        if (!file.exists())
            co_return std::nullopt;
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error("the store cannot be read");
        const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
        co_return Credential { object.value(u"accessToken"_s).toString(), object.value(u"refreshToken"_s).toString(),
            QDateTime::fromString(object.value(u"expiresAt"_s).toString(), Qt::ISODateWithMs) };
    }

    // QSaveFile writes to a temporary file and puts it in place at commit(), so another process
    // that loads meanwhile finds either the old credential or the new one, not half of one.
    QCoro::Task<void> save(Credential credential) const
    {
        QSaveFile file(m_path);
        if (!file.open(QIODevice::WriteOnly))
            throw std::runtime_error("the store cannot be written");
        file.write(QJsonDocument(
            QJsonObject { { u"accessToken"_s, credential.accessToken }, { u"refreshToken"_s, credential.refreshToken },
                { u"expiresAt"_s, credential.expiresAt.toString(Qt::ISODateWithMs) } })
                       .toJson());
        // An earlier failed write also makes commit() fail, which is why the result of write() is
        // not looked at.
        if (!file.commit())
            throw std::runtime_error("the store cannot be written");
        co_return;
    }

    QCoro::Task<void> clear() const
    {
        QFile::remove(m_path);
        co_return;
    }

private:
    QString m_path;
};

// The parameters are taken by value because the coroutine outlives the call that started it:
// references could dangle once it suspends. Its share of the network manager keeps that alive
// until the reply is read.
QCoro::Task<Credential> renewAt(std::shared_ptr<QNetworkAccessManager> network, QUrl url, QString refreshToken)
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/json"_s);
    std::unique_ptr<QNetworkReply> reply(network->post(
        request, QJsonDocument(QJsonObject { { u"refreshToken"_s, refreshToken } }).toJson(QJsonDocument::Compact)));
    co_await reply.get();
    // Qt reports HTTP statuses of 400 and above as errors too, so a refusal by the server ends
    // here just as a broken connection does.
    if (reply->error() != QNetworkReply::NoError)
        throw std::runtime_error("the renewal was refused");
    const QJsonObject object = QJsonDocument::fromJson(reply->readAll()).object();
    // The lifetime in seconds becomes a moment in UTC: 3600 received at 12:00 gives 13:00. A
    // missing expiresIn reads as 0, so that credential expires at once.
    co_return Credential { object.value(u"accessToken"_s).toString(), object.value(u"refreshToken"_s).toString(),
        QDateTime::currentDateTimeUtc().addSecs(object.value(u"expiresIn"_s).toInteger()) };
}

QCoro::Task<void> run(QString storeFolder, QString lockPath, QUrl renewUrl)
{
    const auto store = std::make_shared<FileStore>(storeFolder);
    const auto network = std::make_shared<QNetworkAccessManager>();
    AccountRenewal<Credential> renewal(
        AccountRenewal<Credential>::Store { [store] { return store->load(); },
            [store](Credential credential) { return store->save(std::move(credential)); },
            [store] { return store->clear(); } },
        AccountRenewalLock(lockPath),
        [network, renewUrl](QString refreshToken) { return renewAt(network, renewUrl, std::move(refreshToken)); },
        [](std::exception_ptr) { return false; }, std::chrono::seconds(60));
    int status = 0;
    try {
        const QString token = co_await renewal.token();
        std::printf("%s\n", token.toUtf8().constData());
    } catch (const Failure &failure) {
        // Only a Failure has a code to print; other standard exceptions fall to the next handler
        // and print what().
        std::fprintf(stderr, "%s\n", failure.code().toUtf8().constData());
        status = 1;
    } catch (const std::exception &failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        status = 1;
    }
    std::fflush(stdout);
    QCoreApplication::exit(status);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 4) {
        std::fprintf(stderr, "usage: account_renewal_helper STORE-FOLDER LOCK-PATH RENEW-URL\n");
        return 2;
    }
    // Started from the loop, not called directly: run() may finish without suspending, and its
    // exit() would have no effect before exec() runs.
    QTimer::singleShot(0, &app, [&arguments] { run(arguments.at(1), arguments.at(2), QUrl(arguments.at(3))); });
    return app.exec();
}
