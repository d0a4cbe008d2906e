// The This Computer page on a real display, for its input test: the live model over the fake
// daemon (a child process on its unix socket, paired with this computer and ready) and a fake
// platform that lists this computer, with Qt's own folder dialog asking for folders, in a 1100
// by 800 window at the screen's top-left corner. Its first argument is a folder the test may
// share. It writes one JSON line per change:
//   "ready"      with the screen rectangles of "Add folder" and this computer's row menu once
//                the page shows this computer ready with its folders section;
//   "dialog"     with the rectangle of the folder dialog's name field when the dialog shows;
//   "answered"   with whether the folder dialog was accepted and what it chose;
//   "grants"     with the folders the model holds (their paths) whenever they change, and
//                the row menu's rectangle once the page has settled again;
//   "menu"       with the rectangle of the "Disconnect…" item when the row menu opens;
//   "disconnect" with `shown` whenever the disconnect dialog comes or goes;
//   "op"         with each request the daemon answered, in the order it answered them.
#include "Account/AccountUser.h"
#include "Agentd/AgentdClient.h"
#include "Agentd/AgentdPeer.h"
#include "Agentd/DefaultsDeviceLedger.h"
#include "Agentd/DeviceEndpoints.h"
#include "Agentd/ThisMacStatus.h"
#include "Design/WorkspaceFont.h"
#include "Shell/Kit/KitMenuWindow.h"
#include "Shell/Kit/MenuRow.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Models/ThisMacModel.h"
#include "Shell/ThisMac/DialogFolderPicker.h"
#include "Shell/ThisMac/ThisMacPage.h"
#include "Support/Clock.h"
#include "Support/MemoryDefaultsStore.h"

#include "Fakes/Agentd/FakeAgentd.h"
#include "Fakes/Platform/FakeDevicesArea.h"
#include "Fakes/Platform/FakePlatform.h"
#include "HelperOutput.h"
#include "Support/FakeLoginItems.h"
#include "Support/FixedHostFacts.h"
#include "Support/JsonText.h"

#include <QApplication>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QTimer>

#include <memory>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

const QString pageHelperDevice = u"dev-000000000b01"_s;

QJsonValue pageHelperRect(const QWidget *widget)
{
    if (!widget || !widget->isVisible())
        return QJsonValue::Null;
    return screenRect(*widget);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    WorkspaceFont::registerUnbundled();

    FakePlatform fake;
    auto &devices = fake.area<FakeDevicesArea>();
    devices.addDevice(pageHelperDevice, u"Workstation"_s);
    devices.setMember(pageHelperDevice, u"online"_s, true);
    devices.setMember(pageHelperDevice, u"capabilities"_s, jsonObject(R"({"image":{"digest":"sha256:1"}})"));
    devices.setMember(pageHelperDevice, u"baseDisk"_s, jsonObject(R"({"state":"ready"})"));

    QJsonObject state = jsonObject(R"({"status":{"agentd":{"version":"1.4.0"},
        "disk":{"freeBytes":200000000000,"totalBytes":500000000000,"floorBytes":10000000000,"low":false}},
        "image":{"state":"ready","ready":"img-1","want":"img-1"},
        "folders":[],"hostAccess":[],"credentials":[]})");
    state.insert(u"pairing"_s,
        QJsonObject { { u"state"_s, u"online"_s }, { u"device"_s, pageHelperDevice },
            { u"origin"_s, fake.origin().toString() } });
    FakeAgentd daemon(QJsonObject { { u"mode"_s, u"stateful"_s }, { u"state"_s, state } });
    if (!daemon.start()) {
        sayLine({ { u"event"_s, u"failed"_s }, { u"why"_s, u"the fake daemon did not start"_s } });
        return 1;
    }

    PlatformModel::Services platformServices;
    platformServices.origin = [&fake] { return fake.origin(); };
    platformServices.user = [] {
        return std::optional<AccountUser>(AccountUser { u"person-a"_s, std::nullopt, u"ada@example.test"_s });
    };
    platformServices.token = []() -> QCoro::Task<QString> { co_return u"test-token"_s; };
    PlatformModel platform(std::move(platformServices));

    auto loginItem = std::make_shared<FakeLoginItems>();
    loginItem->state = LoginItemStatus::enabled;
    auto defaults = std::make_shared<MemoryDefaultsStore>();
    const AgentdPeer::Rule peer = AgentdPeer::Rule::requirement(FakeAgentd::program());

    ThisMacPage *shown = nullptr;
    ThisMacModel::Services services;
    services.loginItem = loginItem;
    services.client.emplace(daemon.socketPath(), 15, 300, false, peer);
    services.credentials.emplace(daemon.socketPath(), 15, peer);
    services.deviceAPI = [&fake]() -> std::shared_ptr<DeviceAPI> {
        return DeviceEndpoints::api(
            CloudHTTPClient(fake.origin(), []() -> QCoro::Task<QString> { co_return u"test-token"_s; }));
    };
    services.ledger = std::make_shared<DefaultsDeviceLedger>(defaults);
    services.defaults = defaults;
    services.host = std::make_shared<FixedHostFacts>();
    services.clock = Clock::system();
    services.account = []() -> std::optional<QString> { return u"ada@example.test"_s; };
    const QString start = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    services.folders = std::make_shared<DialogFolderPicker>([&shown]() -> QWidget * { return shown; }, start);
    ThisMacModel model(std::move(services));

    ThisMacPage page(ThisMacPage::Props { .model = &model, .platform = &platform });
    shown = &page;
    page.move(0, 0);
    page.resize(1100, 800);
    page.show();
    page.activateWindow();

    // With the row menu's rectangle as it is after the page settled again: a new row can bring
    // the scroll bar, which moves everything on the right.
    const auto sayGrants = [&model, &page] {
        QTimer::singleShot(200, &page, [&model, &page] {
            QJsonArray paths;
            for (const FolderGrant &grant : model.grants())
                paths.append(grant.path.value_or(grant.name));
            sayLine({ { u"event"_s, u"grants"_s }, { u"paths"_s, paths },
                { u"menu"_s, pageHelperRect(page.findChild<QWidget *>(u"this-mac-disconnect"_s)) } });
        });
    };
    QObject::connect(&model, &ThisMacModel::changed, &page, [&, said = QList<FolderGrant>()]() mutable {
        if (model.grants() == said)
            return;
        said = model.grants();
        sayGrants();
    });

    qsizetype told = 0;
    bool ready = false;
    bool dialogSaid = false;
    bool menuSaid = false;
    std::optional<bool> disconnectSaid;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &page, [&] {
        const QList<FakeAgentdConnection> connections = daemon.connections();
        for (; told < connections.size(); ++told)
            sayLine({ { u"event"_s, u"op"_s }, { u"op"_s, connections[told].op.value_or(QString()) } });

        auto *add = page.findChild<QWidget *>(u"this-mac-add-folder"_s);
        auto *menu = page.findChild<QWidget *>(u"this-mac-disconnect"_s);
        if (!ready && model.status().phase == ThisMacStatus::Phase::ready && add && add->isVisible() && menu
            && menu->isVisible()) {
            ready = true;
            // A few ticks for the layout to settle before the rectangles are read.
            QTimer::singleShot(200, &page, [&page] {
                sayLine({ { u"event"_s, u"ready"_s },
                    { u"add"_s, pageHelperRect(page.findChild<QWidget *>(u"this-mac-add-folder"_s)) },
                    { u"menu"_s, pageHelperRect(page.findChild<QWidget *>(u"this-mac-disconnect"_s)) } });
            });
        }

        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (dialog && !dialogSaid) {
            if (auto *name = dialog->findChild<QLineEdit *>(u"fileNameEdit"_s); name && name->isVisible()) {
                dialogSaid = true;
                sayLine({ { u"event"_s, u"dialog"_s }, { u"name"_s, pageHelperRect(name) } });
                QObject::connect(dialog, &QDialog::finished, dialog, [dialog](int result) {
                    sayLine({ { u"event"_s, u"answered"_s }, { u"accepted"_s, result == QDialog::Accepted },
                        { u"files"_s, QJsonArray::fromStringList(dialog->selectedFiles()) } });
                });
            }
        }

        // In-window menus show as the kit's pop-over: its rows stand for the menu's entries, in order.
        if (auto *popup = qobject_cast<KitMenuWindow *>(QApplication::activePopupWidget()); popup && !menuSaid) {
            const QList<KitMenuWindow::Entry> &entries = popup->entries();
            const QList<MenuRow *> &rows = popup->rows();
            for (qsizetype index = 0; index < entries.size() && index < rows.size(); ++index) {
                if (entries[index].title != u"Disconnect…"_s)
                    continue;
                const MenuRow *row = rows[index];
                if (!row->isVisible() || row->rect().isEmpty())
                    break;
                menuSaid = true;
                const QPoint origin = row->mapToGlobal(QPoint(0, 0));
                sayLine({ { u"event"_s, u"menu"_s },
                    { u"rect"_s, QJsonArray { origin.x(), origin.y(), row->width(), row->height() } } });
            }
        }

        auto *confirm = page.findChild<QWidget *>(u"this-mac-disconnect-dialog"_s);
        const bool confirming = confirm && confirm->isVisible();
        if (disconnectSaid != confirming && (disconnectSaid || confirming)) {
            disconnectSaid = confirming;
            sayLine({ { u"event"_s, u"disconnect"_s }, { u"shown"_s, confirming } });
        }
    });
    watch.start(20);
    model.poll();
    return app.exec();
}
