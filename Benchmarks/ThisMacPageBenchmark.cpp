// The This Computer page over an account with many computers and agents (seeded models).
//   Unchanged: the page's answer to a model change that leaves the devices as they were (a new
//   failure sentence): the rows are worked out again and none is touched.
//   OneDevice: one computer comes online; only its row is drawn again (events processed, so
//   the row's layout is in the figure).
#include "Agentd/PlatformDevice.h"
#include "Agentd/ThisMacStatus.h"
#include "Platform/PlatformAgent.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Models/ThisMacModel.h"
#include "Shell/ThisMac/ThisMacDevicesTable.h"
#include "Shell/ThisMac/ThisMacPage.h"
#include "Support/JsonText.h"

#include <QApplication>

#include <benchmark/benchmark.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

struct ThisMacBenchWorld
{
    explicit ThisMacBenchWorld(int count)
    {
        ThisMacStatus::Outline outline;
        outline.phase = ThisMacStatus::Phase::ready;
        outline.headline = u"Ready."_s;
        model.setStatus(ThisMacStatus(outline));
        model.setMacName(u"Workbench"_s);
        QList<PlatformDevice> devices;
        QList<PlatformAgent> agents;
        for (int n = 0; n < count; ++n) {
            PlatformDevice device;
            device.lastSeen = QDateTime(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC);
            device.id = u"dev-"_s + QString::number(n).rightJustified(12, u'0');
            device.name = u"Computer "_s + QString::number(n);
            device.os = n % 3 == 0 ? u"windows"_s : u"macos"_s;
            device.online = n % 2 == 0;
            devices.append(device);
        }
        for (int n = 0; n < count; ++n) {
            agents.append(*PlatformAgent::fromJSON(test::json(
                u"{\"id\": \"agt-%1\", \"name\": \"Agent %1\", \"state\": \"running\", \"profile\": {\"id\": "
                u"\"prf\"}, \"runtime\": {\"type\": \"codex\", \"version\": \"1\"}, \"placement\": {\"target\": "
                u"\"local\", \"device\": \"%2\"}}"_s.arg(n)
                    .arg(devices[(n * 7) % count].id)
                    .toUtf8())));
        }
        model.setDevice(devices.first());
        model.setDevices(devices);
        PlatformModel::Context(platform).publishAgents(agents);
        page = std::make_unique<ThisMacPage>(ThisMacPage::Props { .model = &model, .platform = &platform });
        page->setAttribute(Qt::WA_DontShowOnScreen);
        page->resize(1200, 800);
        page->show();
        QCoreApplication::processEvents();
    }

    ThisMacModel model;
    PlatformModel platform;
    std::unique_ptr<ThisMacPage> page;
};

void ThisMacPageUnchanged(benchmark::State &state)
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())) {
        state.SkipWithError("needs the application object");
        return;
    }
    const KitMotion::Pin still(false);
    ThisMacBenchWorld world(int(state.range(0)));
    int n = 0;
    for (auto _ : state)
        world.model.setFailure(u"Failure %1"_s.arg(++n));
    state.counters["redrawnRows"] = world.page->devicesTable()->rowsRedrawn();
}

void ThisMacPageOneDevice(benchmark::State &state)
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())) {
        state.SkipWithError("needs the application object");
        return;
    }
    const KitMotion::Pin still(false);
    ThisMacBenchWorld world(int(state.range(0)));
    QList<PlatformDevice> devices = world.model.devices();
    for (auto _ : state) {
        devices[1].online = !devices[1].online;
        world.model.setDevices(devices);
        // The row's new state is laid out and painted as the event loop would.
        QCoreApplication::processEvents();
    }
    state.counters["redrawnRows"] = double(world.page->devicesTable()->rowsRedrawn()) / double(state.iterations());
}

} // namespace

BENCHMARK(ThisMacPageUnchanged)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(ThisMacPageOneDevice)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
