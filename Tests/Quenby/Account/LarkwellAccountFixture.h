#pragma once

#include "Account/AccountConfiguration.h"
#include "Account/AccountCredentials.h"
#include "Account/AccountError.h"
#include "Account/AccountTokens.h"
#include "Account/LarkwellAccount.h"
#include "Cloud/CloudFailure.h"
#include "Cloud/CloudNetwork.h"
#include "Support/DecodingError.h"
#include "Support/Failure.h"
#include "Support/TransportError.h"

#include "Fakes/Platform/FakeAuthArea.h"
#include "Fakes/Platform/FakePlatform.h"
#include "Support/FakeWebAuthSession.h"
#include "Support/LogCapture.h"
#include "Support/MemorySecretStore.h"
#include "Support/RecordingUrlOpener.h"
#include "Support/RunTask.h"
#include "Support/TempDir.h"
#include "Support/TestClock.h"

#include <QFuture>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPromise>
#include <QStringList>
#include <QUrlQuery>

#include <QCoroFuture>
#include <QCoroNetworkReply>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>

namespace quenby::test {

// The signed-in account over the fake platform's sign-in service, an in-memory keyring, a
// scripted browser, a recording opener, a test clock, lock files in a temporary folder and
// restore waits that only record their length (or, when gated, wait for the test).
//
// Every log line and every failure text the test sees is checked at the end for the tokens
// the fake issued and the ones planted here.
class LarkwellAccountFixture : public ::testing::Test
{
protected:
    // Tokens no log line, message or failure text may ever show.
    inline static const QString plantedAccess = QStringLiteral("PLANTED-access-5d1e+Qa/z=");
    inline static const QString plantedRefresh = QStringLiteral("PLANTED-refresh-82bc+Wm/t=");

    void SetUp() override
    {
        // Every category speaks, so a secret logged at any level would be caught; the fake
        // service's own server logs what it receives, as any server may.
        m_log.emplace(QByteArray(), QStringLiteral("*.debug=true\nqt.httpserver*=false"));
    }

    void TearDown() override
    {
        account.reset();
        const QStringList logged = m_log->tagged();
        m_log.reset();
        QStringList secrets { plantedAccess, plantedRefresh, auth.lastAccessToken(), auth.lastRefreshToken() };
        secrets.append(m_moreSecrets);
        secrets.removeAll(QString());
        for (const QString &secret : std::as_const(secrets)) {
            for (const QString &line : logged)
                EXPECT_FALSE(line.contains(secret)) << line.toStdString();
            for (const QString &text : std::as_const(m_failureTexts))
                EXPECT_FALSE(text.contains(secret)) << text.toStdString();
        }
    }

    [[nodiscard]] AccountConfiguration configuration() const
    {
        return AccountConfiguration::fromAddress(fake.origin().toString());
    }

    [[nodiscard]] LarkwellAccount::Services services(std::optional<AccountConfiguration> configuration)
    {
        LarkwellAccount::Services made;
        made.configuration = std::move(configuration);
        made.secrets = secrets;
        made.webAuth = web.factory();
        made.opener = opener;
        made.clock = clock;
        made.dataFolder = locks.path();
        made.sleep = [this](std::chrono::milliseconds delay) { return sleepFor(this, delay); };
        // Short, so the cases of an answer that never comes end soon.
        made.timeouts = { std::chrono::seconds(1), std::chrono::seconds(1), std::chrono::seconds(1) };
        return made;
    }

    LarkwellAccount &make(std::optional<AccountConfiguration> configuration)
    {
        account = std::make_unique<LarkwellAccount>(services(std::move(configuration)));
        return *account;
    }

    LarkwellAccount &make() { return make(configuration()); }

    [[nodiscard]] QString origin() const { return configuration().text(); }

    void store(const AccountTokens &tokens)
    {
        secrets->plant(AccountCredentials::service(), origin(), tokens.storedForm());
    }

    [[nodiscard]] std::optional<AccountTokens> stored() const
    {
        const std::optional<QByteArray> item = secrets->item(AccountCredentials::service(), origin());
        return item ? std::optional(AccountTokens::fromStoredForm(*item)) : std::nullopt;
    }

    // A set the fake knows, valid for an hour.
    [[nodiscard]] AccountTokens validTokens()
    {
        auth.plantAccessToken(plantedAccess);
        auth.plantRefreshToken(plantedRefresh);
        return AccountTokens { plantedAccess, plantedRefresh, clock->now().addSecs(3600) };
    }

    // A set whose access token has run out; its refresh token is known to the fake only when
    // `grantAlive`.
    [[nodiscard]] AccountTokens expiredTokens(bool grantAlive)
    {
        if (grantAlive)
            auth.plantRefreshToken(plantedRefresh);
        return AccountTokens { plantedAccess, plantedRefresh, clock->now().addSecs(-1) };
    }

    // What a browser does with the authorization address: ask the service and come back with
    // the text of the address it redirects to, without following it.
    QString visit(const QUrl &authorization)
    {
        return runTask([](QUrl url) -> QCoro::Task<QString> {
            QNetworkRequest request(url);
            request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
            std::unique_ptr<QNetworkReply> reply(CloudNetwork::manager().get(request));
            co_await reply.get();
            EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 302);
            co_return QString::fromUtf8(reply->rawHeader("Location"));
        }(authorization));
    }

    // A whole browser sign-in against the fake service, waited for.
    void signInFully()
    {
        account->signIn();
        ASSERT_TRUE(web.open());
        const QString callback = visit(web.lastAddress());
        keepSecret(callbackCode(callback));
        web.completeWith(callback);
        ASSERT_TRUE(spinFor([this] { return !account->busy(); }));
    }

    [[nodiscard]] static QString callbackCode(const QString &callback)
    {
        const QUrlQuery query(QUrl(callback).query());
        return query.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded);
    }

    // How a task ended: nothing for a success, else what kind of failure.
    struct Ending
    {
        QString code;
        QString text;
        std::optional<AccountError::Kind> account;
        // Set for a CloudFailure.
        std::optional<std::optional<QString>> cloudDetail;
        bool decoding = false;
        bool timeout = false;
    };

    // Runs the task and tells how it ended, noting the failure's texts for the secret check.
    template<typename T> std::optional<Ending> endingOf(QCoro::Task<T> task)
    {
        try {
            runTask(std::move(task));
        } catch (const Failure &failure) {
            Ending ending { failure.code(), failure.userText() };
            m_failureTexts << failure.userText() << failure.code() << QString::fromUtf8(failure.what());
            if (const auto *error = dynamic_cast<const AccountError *>(&failure))
                ending.account = error->kind();
            if (const auto *cloud = dynamic_cast<const CloudFailure *>(&failure))
                ending.cloudDetail = cloud->detail();
            if (const auto *transport = dynamic_cast<const TransportError *>(&failure)) {
                ending.timeout = transport->isTimeout();
                m_failureTexts << transport->message();
            }
            if (const auto *decoding = dynamic_cast<const DecodingError *>(&failure)) {
                ending.decoding = true;
                m_failureTexts << decoding->path() << decoding->reason();
            }
            return ending;
        }
        return std::nullopt;
    }

    void keepSecret(const QString &secret) { m_moreSecrets.append(secret); }
    void noteText(const QString &text) { m_failureTexts.append(text); }

    // Restore waits from now on park until openGate().
    void closeGate()
    {
        m_gate = std::make_shared<QPromise<void>>();
        m_gate->start();
    }

    void openGate()
    {
        if (m_gate)
            m_gate->finish();
        m_gate.reset();
    }

    FakePlatform fake;
    FakeAuthArea &auth = fake.area<FakeAuthArea>();
    std::shared_ptr<MemorySecretStore> secrets = std::make_shared<MemorySecretStore>();
    FakeWebAuth web;
    std::shared_ptr<RecordingUrlOpener> opener = std::make_shared<RecordingUrlOpener>();
    std::shared_ptr<TestClock> clock = std::make_shared<TestClock>();
    TempDir locks;
    // Every restore wait asked for, and the message shown when it began.
    QList<std::chrono::milliseconds> sleeps;
    QList<std::optional<QString>> messagesAtSleep;
    std::unique_ptr<LarkwellAccount> account;

private:
    static QCoro::Task<void> sleepFor(LarkwellAccountFixture *fixture, std::chrono::milliseconds delay)
    {
        fixture->sleeps.append(delay);
        fixture->messagesAtSleep.append(fixture->account ? fixture->account->message() : std::nullopt);
        if (const std::shared_ptr<QPromise<void>> gate = fixture->m_gate)
            co_await gate->future();
    }

    std::optional<test::LogCapture> m_log;
    QStringList m_failureTexts;
    QStringList m_moreSecrets;
    std::shared_ptr<QPromise<void>> m_gate;
};

} // namespace quenby::test
