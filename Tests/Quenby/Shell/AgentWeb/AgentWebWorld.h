#pragma once

#include "Shell/AgentWeb/AgentWeb.h"
#include "Shell/AgentWeb/AgentWebs.h"

#include "Fakes/AgentWeb/FakePreviewPage.h"
#include "Quenby/Shell/PlatformModelFixture.h"
#include "Support/RunTask.h"
#include "Design/WorkspaceFont.h"

#include <QApplication>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <QWidget>

#include <memory>
#include <optional>
#include <utility>

namespace quenby::test {

// Web previews of one agent over the fake platform: the registry makes each preview's web
// view a FakePreviewPage the test can reach, forwarders are real (they listen on 127.0.0.1),
// and waits are virtual. `window` is shown and active for the tests that need the focus.
class AgentWebWorld : public PlatformModelFixture
{
public:
    AgentWebWorld()
    {
        WorkspaceFont::registerUnbundled();
        agents.addAgent(agent, QStringLiteral("idle"), QStringLiteral("Preview agent"));
    }

    void SetUp() override
    {
        live();
        AgentWebs::Services services;
        services.pages = [this](const QString &) -> std::unique_ptr<PreviewPage> {
            auto page = std::make_unique<FakePreviewPage>();
            pages.append(page.get());
            return page;
        };
        services.sleep = sleeps.sleep();
        services.planRefresh = plans.get();
        // No name of these tests stands for this computer, and none is looked up for real.
        services.resolve = [](const QString &) { return QList<QHostAddress> {}; };
        webs = std::make_unique<AgentWebs>(std::move(services));
    }

    AgentWeb &web(const QString &key = QStringLiteral("web-1"), const std::optional<QString> &address = std::nullopt)
    {
        return *webs->model(agent, key, *model, address);
    }

    // The agent's machine listens on these ports (number and process, when named).
    void listen(const QList<std::pair<int, QString>> &ports, bool asleep = false)
    {
        QJsonArray list;
        for (const auto &[port, process] : ports) {
            QJsonObject entry { { QStringLiteral("port"), port } };
            if (!process.isEmpty())
                entry.insert(QStringLiteral("process"), process);
            list.append(entry);
        }
        agents.setPorts(agent, QJsonObject { { QStringLiteral("ports"), list }, { QStringLiteral("asleep"), asleep } });
    }

    // The model listed its ports once with nothing open, as a preview of an idle agent ends.
    void startIdle(AgentWeb &preview)
    {
        runTask(preview.start());
        ASSERT_TRUE(preview.listed());
        ASSERT_FALSE(preview.opened());
    }

    void showWindow(QSize size = QSize(640, 420))
    {
        window.resize(size);
        window.show();
        window.activateWindow();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    [[nodiscard]] FakePreviewPage *page() const { return pages.isEmpty() ? nullptr : pages.last(); }

    QString agent = agentID(1);
    QList<FakePreviewPage *> pages;
    std::unique_ptr<AgentWebs> webs;
    // Last, so the views go before the previews they draw.
    QWidget window;
};

} // namespace quenby::test
