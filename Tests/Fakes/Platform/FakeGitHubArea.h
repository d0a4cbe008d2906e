#pragma once

#include "FakePlatform.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QString>

namespace quenby::test {

// The platform's GitHub work over in-memory state:
//
//   POST /v1/platform/agents/<agent>/github/{import,push,pull}    starts an operation
//   GET  /v1/platform/agents/<agent>/github/operations/<op>       reads it
//   GET  /v1/platform/agents/<agent>/repositories                 the workspace's repositories
//                                                                 ({"repositories": []} at first)
//   GET  /v1/platform/github                                      the account's connection,
//                                                                 once setConnectingReads or
//                                                                 setNotConnected is called
//
// Each started operation answers "running" for a set number of reads and then its ending
// (done with a result, or failed with a code) on every read after; ids count up from
// "op-000000000001". An operation read under another agent, or never started, is 404
// "github_operation_not_found".
class FakeGitHubArea final : public FakePlatform::Area
{
public:
    explicit FakeGitHubArea(FakePlatform &fake);

    // How many reads of the next operations still answer "running" (1 at first).
    void setRunningReads(int reads);
    // The ending of the next operations: {"state":"done","result":"pushed"} at first.
    void setEnding(QJsonObject ending);

    // From now on the account's status answers "not connected" for `reads` reads and then
    // connected as `login` on every read after. Until this is called the area leaves that
    // route to the test.
    void setConnectingReads(int reads, QString login);
    // From now on the account's status answers "not connected" on every read, as it does
    // for an account that never connected GitHub.
    void setNotConnected();

    // The next start requests answer these, one each and in order, instead of starting an
    // operation (a refusal such as 409 "agent_busy"); later ones start as usual.
    void refuseStarts(QList<FakeResponse> answers);
    // The next operation reads answer these, one each and in order, without counting as a
    // read of the operation.
    void failReads(QList<FakeResponse> answers);
    // The platform forgets every operation started so far: reading one answers 404
    // "github_operation_not_found".
    void forgetOperations();

    // The agent's workspace repositories as the platform lists them, or another answer of
    // that route (a refusal, a malformed body).
    void setRepositories(const QString &agent, const QJsonArray &repositories);
    void answerRepositories(const QString &agent, FakeResponse answer);

    // The bodies of the start requests, oldest first (refused ones too).
    [[nodiscard]] QList<QJsonObject> starts() const;

private:
    struct GitHubFakeOperation
    {
        QString agent;
        int runningReads = 0;
        QJsonObject ending;
    };

    FakeResponse route(const RecordedRequest &request);
    FakeResponse status();

    FakePlatform &m_fake;

    mutable QMutex m_lock;
    int m_runningReads = 1;
    QJsonObject m_ending;
    int m_next = 1;
    QMap<QString, GitHubFakeOperation> m_operations;
    QList<QJsonObject> m_starts;
    QList<FakeResponse> m_refusedStarts;
    QList<FakeResponse> m_failedReads;
    QMap<QString, FakeResponse> m_repositories;
    bool m_statusRouted = false;
    int m_connectingReads = 0;
    bool m_neverConnects = false;
    QString m_login;
};

} // namespace quenby::test
