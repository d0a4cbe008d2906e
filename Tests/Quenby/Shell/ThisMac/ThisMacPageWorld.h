/*
 * Builds the fixed data that tests of the page read, and the page itself. The static builders each
 * make one value from a few arguments and touch no shared state, so other tests can call them
 * without a world. A world holds one clock and two models; seedReady() fills the models, and
 * page() then builds the page over pointers to them. shown() goes through page(), so both hand out
 * the same widget.
 */
#pragma once

#include "Agentd/AgentdStatus.h"
#include "Agentd/PlatformDevice.h"
#include "Agentd/ThisMacStatus.h"
#include "Platform/PlatformAgent.h"
#include "Platform/PlatformSupport.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Models/ThisMacModel.h"
#include "Shell/ThisMac/ThisMacPage.h"
#include "Support/JsonText.h"
#include "Support/TestClock.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTimeZone>

#include <memory>

namespace quenby::test {

using namespace Qt::Literals::StringLiterals;

// Seeded models the This Computer page is drawn from, with the page over them. The clock
// stands at 2026-01-01 12:00 UTC.
struct ThisMacPageWorld
{
    using Phase = ThisMacStatus::Phase;
    using Action = ThisMacStatus::Action;

    static inline const QString hereID = u"dev-00000000aa01"_s;

    static ThisMacStatus status(Phase phase, QList<Action> actions = {}, QString headline = u"Headline."_s)
    {
        ThisMacStatus::Outline outline;
        outline.phase = phase;
        outline.headline = std::move(headline);
        // The first of the actions doubles as the single one; with an empty list it falls back to
        // Action::none.
        outline.action = actions.value(0, Action::none);
        outline.actions = actions;
        return ThisMacStatus(std::move(outline));
    }

    static PlatformDevice device(const QString &id, const QString &name, std::optional<QString> os = std::nullopt,
        bool online = false, std::optional<QDateTime> lastSeen = std::nullopt)
    {
        PlatformDevice device;
        device.id = id;
        device.name = name;
        device.os = std::move(os);
        device.online = online;
        device.lastSeen = std::move(lastSeen);
        return device;
    }

    static PlatformAgent agent(const QString &id, const QString &name, const std::optional<QString> &device)
    {
        // No device means a cloud placement; otherwise the agent sits on the device with that id.
        const QString placement
            = device ? u"{\"target\": \"local\", \"device\": \"%1\"}"_s.arg(*device) : u"{\"target\": \"cloud\"}"_s;
        // The parsed result is dereferenced unchecked, and the arguments go into the JSON
        // unescaped, so an id or name must hold no quote or backslash. The three-argument arg()
        // substitutes in one pass, so a "%1" inside a name stays as it is.
        return *PlatformAgent::fromJSON(
            json(u"{\"id\": \"%1\", \"name\": \"%2\", \"state\": \"running\", "
                 u"\"profile\": {\"id\": \"prf-000000000001\"}, \"runtime\": {\"type\": "
                 u"\"claude-code\", \"version\": \"1\"}, \"placement\": %3}"_s.arg(id, name, placement)
                     .toUtf8()));
    }

    static AgentdStatus agentd()
    {
        AgentdStatus status;
        // The low flag is set by hand, not worked out here. It agrees with the figures:
        // 6,000,000,000 bytes free is 631,290,880 above the floor.
        status.disk = AgentdStatus::Disk {
            .freeBytes = 6'000'000'000, .totalBytes = 500'000'000'000, .floorBytes = 5'368'709'120, .low = false
        };
        status.units = AgentdStatus::Units { .total = 2, .running = 1, .paused = 0, .saved = 1 };
        return status;
    }

    ThisMacPageWorld()
    {
        model.setMacName(u"Workbench"_s);
        model.setMacOS(u"6.1.0"_s);
        model.setChip(u"AMD Ryzen 7"_s);
    }

    // The computer attached and ready, with two other devices and agents on it.
    void seedReady()
    {
        model.setStatus(status(Phase::ready, { Action::moveToCloud }));
        model.setDevice(device(hereID, u"Workbench"_s, u"linux"_s, true));
        // This computer is in the list too, under the same id as the device set above. Attic PC is
        // offline and was last seen 7200 seconds before the clock's now, which is 10:00 UTC.
        model.setDevices({ device(hereID, u"Workbench"_s, u"linux"_s, true),
            device(u"dev-00000000bb02"_s, u"Studio"_s, u"macos"_s, true),
            device(u"dev-00000000cc03"_s, u"Attic PC"_s, u"windows"_s, false, clock->now().addSecs(-7200)) });
        model.setAgentd(agentd());
        model.setCheckedAt(clock->now());
        PlatformModel::Context context(platform);
        // Scout and Lighthouse carry this computer's id; Cloudy's empty device gives it a cloud
        // placement, so two of the three agents are here.
        context.publishAgents({ agent(u"agt-000000000001"_s, u"Scout"_s, hereID),
            agent(u"agt-000000000002"_s, u"Lighthouse"_s, hereID), agent(u"agt-000000000003"_s, u"Cloudy"_s, {}) });
        PlatformRuntime claude;
        claude.type = u"claude-code"_s;
        claude.name = u"Claude Code"_s;
        claude.defaultVersion = u"2.0.1"_s;
        PlatformRuntime codex;
        codex.type = u"codex"_s;
        codex.name = u"Codex"_s;
        codex.defaultVersion = u"0.46.0"_s;
        context.setSupport(PlatformSupport::present({ claude, codex }));
    }

    ThisMacPage &page()
    {
        if (!made)
            made = std::make_unique<ThisMacPage>(
                ThisMacPage::Props { .model = &model, .platform = &platform, .clock = clock });
        return *made;
    }

    // The page laid out at `width` by `height`, shown off screen.
    ThisMacPage &shown(int width = 1100, int height = 800)
    {
        ThisMacPage &view = page();
        // Set before show(), or the window would appear on the screen.
        view.setAttribute(Qt::WA_DontShowOnScreen);
        view.resize(width, height);
        view.show();
        // Handles the events queued by the resize and show, so callers get a page that has had
        // them.
        QCoreApplication::processEvents();
        return view;
    }

    std::shared_ptr<TestClock> clock = std::make_shared<TestClock>();
    ThisMacModel model;
    PlatformModel platform;
    // Declared last so it is destroyed first, while the models it points to still exist.
    std::unique_ptr<ThisMacPage> made;
};

} // namespace quenby::test
