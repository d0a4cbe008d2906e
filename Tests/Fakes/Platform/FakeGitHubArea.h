#pragma once

#include "FakePlatform.h"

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
//   GET  /v1/platform/github                                      the account's connection,
//                                                                 once setConnectingReads is called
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

    // The bodies of the start requests, oldest first.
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
    bool m_statusRouted = false;
    int m_connectingReads = 0;
    QString m_login;
};

} // namespace quenby::test
