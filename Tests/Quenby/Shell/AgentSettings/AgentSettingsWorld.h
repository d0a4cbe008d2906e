#pragma once

#include "Shell/AgentSettings/AgentSettingsSheet.h"

#include "Platform/PlatformAgent.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Models/PlatformModel.h"

#include "Quenby/Shell/PlatformAreaFixture.h"
#include "Support/JsonText.h"
#include "Support/ManualActionTimer.h"
#include "Support/RunTask.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QWidget>

#include <memory>
#include <vector>

namespace quenby::test {

using namespace Qt::Literals::StringLiterals;

// The agent settings sheet over the fake platform on 127.0.0.1: a platform model that knows
// the platform is there (no probe, no watch), a page the sheet lies over, shown and active,
// and the agents and settings the test plants. The text fields' quiet waits are manual
// timers that never run out unless a test fires them, so typing stays "just now".
class AgentSettingsWorld : public PlatformAreaFixture
{
public:
    static constexpr const char *profileJSON
        = R"({"id":"builder","name":"Builder","runtime":{"type":"claude-code"},"model":{"provider":"anthropic","model":"opus"},"instructions":{"system":"Build it."}})";

    AgentSettingsWorld() { host.resize(1200, 800); }

    ~AgentSettingsWorld() override { delete sheet; }

    [[nodiscard]] static QString settingsPath(const QString &id)
    {
        return u"/v1/platform/agents/"_s + id + u"/settings"_s;
    }

    // An agent the platform and the model both list, with its settings.
    QJsonObject plant(const QString &id, const QString &state, const QByteArray &overrides, qint64 revision,
        bool restartToApply = false, QJsonObject extra = {})
    {
        QJsonObject agent = addAgent(id, state, u"Ada"_s);
        for (auto it = extra.constBegin(); it != extra.constEnd(); ++it)
            agent.insert(it.key(), it.value());
        agents.putAgent(agent);
        library.putAgentSettings(id, { jsonObject(overrides), revision, chainAnswer(), restartToApply });
        return agent;
    }

    // The settings answer's profile chain, nearest first: the agent's profile.
    [[nodiscard]] static QJsonObject chainAnswer()
    {
        return QJsonObject { { u"profile"_s, QJsonArray { jsonObject(profileJSON) } } };
    }

    [[nodiscard]] static PlatformAgent record(const QJsonObject &json)
    {
        return *PlatformAgent::fromJSON(JSONValue::fromJSON(QJsonDocument(json).toJson()));
    }

    // The model's list, as the fake holds it now.
    void publish()
    {
        QList<PlatformAgent> list;
        for (const QJsonObject &agent : agents.agents())
            list.append(record(agent));
        PlatformModel::Context(*model).publishAgents(std::move(list));
    }

    PlatformModel &ready()
    {
        shown();
        publish();
        return *model;
    }

    // Opens the sheet for the agent, shows it and waits for the first load to answer.
    AgentSettingsSheet &open(const QString &id, bool waitForLoad = true)
    {
        PlatformAgent agent;
        for (const PlatformAgent &listed : model->agents()) {
            if (listed.id == id)
                agent = listed;
        }
        AgentSettingsSheet::Props props;
        props.agent = agent;
        props.model = model.get();
        props.done = [this] { ++dismissed; };
        props.openProfile = openProfile;
        props.seed = seed;
        props.timers = [this] {
            waits.push_back(std::make_shared<ManualActionWait>());
            return std::make_unique<ManualActionTimer>(waits.back());
        };
        sheet = new AgentSettingsSheet(std::move(props), &host);
        if (!host.isVisible()) {
            host.show();
            host.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&host));
        }
        QApplication::processEvents();
        if (waitForLoad) {
            EXPECT_TRUE(spinFor([this] { return sheet->state().draft || sheet->state().failure; }));
        }
        return *sheet;
    }

    // Writes the draft through the editor's own binding, as a control of the form does.
    void edit(const std::function<void(ProfileDraft &)> &change)
    {
        ASSERT_TRUE(sheet->form());
        ProfileDraft draft = sheet->form()->props().draft.value();
        change(draft);
        sheet->form()->props().draft.write(draft);
        sheet->form()->refresh();
    }

    // Clicks Save and waits until the write has ended.
    void pressSave()
    {
        QTest::mouseClick(sheet->saveButton(), Qt::LeftButton);
        EXPECT_TRUE(spinFor([this] { return !sheet || !sheet->state().saving; }));
    }

    // Return with the keyboard focus in the sheet (on Cancel, which takes no Return itself).
    void pressReturn()
    {
        sheet->cancelButton()->setFocus();
        QTest::keyClick(sheet->cancelButton(), Qt::Key_Return);
        EXPECT_TRUE(spinFor([this] { return !sheet || !sheet->state().saving; }));
    }

    [[nodiscard]] qsizetype settingsRequests(const QByteArray &method, const QString &id) const
    {
        qsizetype count = 0;
        for (const RecordedRequest &request : fake.requests()) {
            if (request.method == method && request.path == settingsPath(id))
                ++count;
        }
        return count;
    }

    [[nodiscard]] QJsonObject lastPut(const QString &id) const
    {
        QJsonObject body;
        for (const RecordedRequest &request : fake.requests()) {
            if (request.method == "PUT" && request.path == settingsPath(id))
                body = bodyOf(request);
        }
        return body;
    }

    QWidget host;
    AgentSettingsSheet *sheet = nullptr;
    int dismissed = 0;
    // What the next sheet opened is given.
    std::function<void(QString)> openProfile;
    AgentSettingsSheet::Seed seed;
    std::vector<std::shared_ptr<ManualActionWait>> waits;
};

} // namespace quenby::test
