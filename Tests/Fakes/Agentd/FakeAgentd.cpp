#include "FakeAgentd.h"

#include "Support/HelperProgram.h"

#include <QFile>
#include <QJsonDocument>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {

FakeAgentd::FakeAgentd(QJsonObject script)
    : m_script(std::move(script))
{ }

FakeAgentd::~FakeAgentd()
{
    stop();
}

void FakeAgentd::stop()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(-1);
    }
}

QString FakeAgentd::socketPath() const
{
    return m_folder.filePath(m_socketName);
}

QString FakeAgentd::program()
{
    return helperProgram(u"fake_agentd"_s);
}

bool FakeAgentd::start()
{
    if (!m_folder.isValid())
        return false;
    m_script.insert(u"socket"_s, socketPath());
    m_script.insert(u"record"_s, m_folder.filePath(u"record.jsonl"_s));
    m_script.insert(u"stateFile"_s, m_folder.filePath(u"state.json"_s));
    const QString scriptPath = m_folder.filePath(u"script.json"_s);
    QFile script(scriptPath);
    if (!script.open(QIODevice::WriteOnly) || script.write(QJsonDocument(m_script).toJson()) < 0)
        return false;
    script.close();
    // A start after stop(): what the earlier program said is not this one's "ready".
    m_said.clear();
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(m_executable, { scriptPath });
    // Ready is the line the program prints once it listens, or its end: no wait on the clock.
    if (!m_process.waitForStarted(-1))
        return false;
    while (!m_said.contains('\n') && m_process.waitForReadyRead(-1))
        m_said += m_process.readAllStandardOutput();
    if (!m_said.startsWith("ready\n"))
        return false;
    m_said.remove(0, 6);
    return true;
}

QJsonObject FakeAgentd::state() const
{
    QFile file(m_folder.filePath(u"state.json"_s));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

QList<FakeAgentdConnection> FakeAgentd::connections() const
{
    QFile record(m_folder.filePath(u"record.jsonl"_s));
    if (!record.open(QIODevice::ReadOnly))
        return {};
    return FakeAgentdConnection::fromRecord(record.readAll());
}

bool FakeAgentd::waitForConnections(qsizetype count)
{
    // Until the program says so or ends: however slow the machine, the lines come.
    for (;;) {
        m_said += m_process.readAllStandardOutput();
        if (m_said.count("ended\n") >= count)
            return true;
        if (!m_process.waitForReadyRead(-1))
            return false;
    }
}

} // namespace quenby::test
