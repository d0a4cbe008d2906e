#pragma once

#include "Cloud/CloudFailure.h"
#include "Cloud/CloudHTTPClient.h"

#include "Fakes/Platform/FakePlatform.h"
#include "Support/RunTask.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace quenby::test {

// The shared fixture of endpoint tests: a fake platform, a client whose token source counts
// its calls, and helpers to answer routes and to read refusals.
class EndpointTest : public ::testing::Test
{
protected:
    CloudHTTPClient client()
    {
        return CloudHTTPClient(fake.origin(), [this]() -> QCoro::Task<QString> {
            ++tokenAsks;
            co_return QStringLiteral("tok");
        });
    }

    // Runs a call that must fail with a CloudFailure and hands back its code.
    template<typename T> QString failureCode(QCoro::Task<T> task)
    {
        try {
            runTask(std::move(task));
            ADD_FAILURE() << "expected a CloudFailure";
        } catch (const CloudFailure &failure) {
            lastDetail = failure.detail();
            return failure.code();
        }
        return QString();
    }

    // The same for a refusal made before sending, which never carries a detail.
    template<typename T> QString refusedCode(QCoro::Task<T> task)
    {
        const QString code = failureCode(std::move(task));
        EXPECT_EQ(lastDetail, std::nullopt);
        return code;
    }

    void answer(QByteArray method, QString path, FakeResponse reply)
    {
        fake.on(std::move(method), std::move(path), [reply](const RecordedRequest &) { return reply; });
    }

    void answer(QByteArray method, QString path, QByteArray okBody)
    {
        answer(std::move(method), std::move(path), FakeResponse::ok(std::move(okBody)));
    }

    [[nodiscard]] static QJsonObject bodyOf(const RecordedRequest &request)
    {
        return QJsonDocument::fromJson(request.body).object();
    }

    FakePlatform fake;
    int tokenAsks = 0;
    std::optional<QString> lastDetail;
};

} // namespace quenby::test
