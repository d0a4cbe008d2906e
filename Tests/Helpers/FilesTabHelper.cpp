// An agent's Files tab on a real display, for its input test: the tab over a fake platform on
// loopback, whose files service holds a small workspace with one changed file, in a 1000 by
// 640 window at the screen's top-left corner. It writes one JSON line per change: "ready"
// with the screen rectangles of the "Changed" pill and the find field once the root is read,
// "mode" whenever the mode changes, "find" with the find field's rectangle once
// changed mode has moved it, "style" whenever the diff style changes once a diff shows, "row" with the screen rectangle
// of the README.md row once changed files show and a search has answered, "unified" with the rectangle of the diff
// view's "Unified" switch once a diff shows one (null while there is none), and "request" with each files request as
// "route?decoded query", in the order the service received them. "find" also carries the
// range button's rectangle.
#include "Account/AccountUser.h"
#include "Design/WorkspaceFont.h"
#include "Files/FilesSession.h"
#include "Shell/AgentFiles/AgentFilesTab.h"
#include "Shell/AgentFiles/FilesBar.h"
#include "Shell/AgentFiles/FilesModel.h"
#include "Shell/AgentFiles/FilesTreeView.h"
#include "Shell/Kit/FileTreeRow.h"
#include "Shell/Marketplace/Kit/FilterPill.h"
#include "Shell/Models/PlatformModel.h"

#include "Fakes/Platform/FakeAgentsArea.h"
#include "Fakes/Platform/FakeFilesArea.h"
#include "Fakes/Platform/FakePlatform.h"
#include "HelperOutput.h"
#include "Support/RenderSheet.h"

#include <QApplication>
#include <QJsonObject>
#include <QLineEdit>
#include <QTimer>
#include <QUrlQuery>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

const QString helperAgent = u"agt-0000000000c1"_s;

QJsonValue helperRect(const QWidget *widget)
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
    fake.area<FakeAgentsArea>().addAgent(helperAgent, u"idle"_s, u"Builder"_s);
    auto &files = fake.area<FakeFilesArea>();
    files.serve(helperAgent);
    files.putFile(helperAgent, u"README.md"_s, "# Builder\n\nIt builds things.\n", u"text/markdown"_s);
    files.putFile(helperAgent, u"src/main.cpp"_s, "int main()\n{\n    return 0;\n}\n", u"text/x-c++src"_s);
    files.putChange(helperAgent,
        { .path = u"README.md"_s,
            .status = u"M"_s,
            .at = QDateTime::currentDateTimeUtc(),
            .added = 1,
            .removed = 1,
            .diff = u"@@ -1,3 +1,3 @@\n # Builder\n \n-It builds.\n+It builds things.\n"_s });

    PlatformModel::Services services;
    services.origin = [&fake] { return fake.origin(); };
    services.user = [] {
        return std::optional<AccountUser>(AccountUser { u"person-a"_s, std::nullopt, std::nullopt });
    };
    services.token = []() -> QCoro::Task<QString> { co_return u"test-token"_s; };
    PlatformModel platform(std::move(services));

    AgentFilesTab tab(AgentFilesTab::Props { .agent = helperAgent, .platform = &platform });
    tab.move(0, 0);
    tab.resize(1000, 640);
    tab.show();
    tab.activateWindow();

    FilesSession &session = tab.model().session();
    QObject::connect(&session, &FilesSession::modeChanged, &tab, [&] {
        sayLine({ { u"event"_s, u"mode"_s },
            { u"mode"_s, session.mode() == FilesSession::Mode::changed ? u"changed"_s : u"all"_s } });
    });

    const QString base = u"/v1/platform/agents/"_s + helperAgent + u"/files"_s;
    qsizetype told = 0;
    bool ready = false;
    bool rowShown = false;
    int settled = 0;
    bool findSaid = false;
    bool unifiedShown = false;
    std::optional<FilesSession::DiffStyle> styleSaid;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &tab, [&] {
        const QList<RecordedRequest> requests = files.requests();
        for (; told < requests.size(); ++told) {
            const RecordedRequest &request = requests[told];
            QString what = request.path.mid(base.size());
            if (what.startsWith(u'/'))
                what.remove(0, 1);
            if (!request.query.isEmpty())
                what += u'?' + QUrlQuery(QString::fromLatin1(request.query)).toString(QUrl::FullyDecoded);
            sayLine({ { u"event"_s, u"request"_s }, { u"what"_s, what } });
        }
        if (!ready && session.root().isLoaded() && session.changed().isLoaded() && tab.bar()->isVisible()) {
            ready = true;
            sayLine({ { u"event"_s, u"ready"_s }, { u"changed"_s, helperRect(tab.bar()->changedPill()) },
                { u"find"_s, helperRect(tab.bar()->findField()) } });
        }
        // The range button comes and goes before the find field, which moves with it.
        if (ready && session.mode() == FilesSession::Mode::changed && !findSaid
            && tab.bar()->rangeButton()->isVisible()) {
            findSaid = true;
            QTimer::singleShot(100, &tab, [&] {
                sayLine({ { u"event"_s, u"find"_s }, { u"rect"_s, helperRect(tab.bar()->findField()) },
                    { u"range"_s, helperRect(tab.bar()->rangeButton()) } });
            });
        }
        // The row of the list that shows once the search has answered, drawn a few ticks on.
        settled = session.results().isLoaded() ? settled + 1 : 0;
        if (!rowShown && session.mode() == FilesSession::Mode::changed && settled > 5) {
            for (QWidget *row : tab.tree()->rows()) {
                auto *file = qobject_cast<FileTreeRow *>(row);
                if (!file || file->props().name.text() != u"README.md"_s || !file->isVisible())
                    continue;
                rowShown = true;
                sayLine({ { u"event"_s, u"row"_s }, { u"rect"_s, helperRect(file) } });
                break;
            }
        }
        if (!unifiedShown && session.diff().isLoaded()) {
            unifiedShown = true;
            // The diff view's style switch, by the name a screen reader says.
            QWidget *unified = nullptr;
            for (QWidget *candidate : tab.findChildren<QWidget *>()) {
                if (candidate->accessibleName() == u"Unified"_s && candidate->isVisible())
                    unified = candidate;
            }
            sayLine({ { u"event"_s, u"unified"_s }, { u"rect"_s, helperRect(unified) } });
        }
        if (unifiedShown && styleSaid != session.diffStyle()) {
            styleSaid = session.diffStyle();
            sayLine({ { u"event"_s, u"style"_s },
                { u"style"_s,
                    session.diffStyle() == FilesSession::DiffStyle::unified ? u"unified"_s : u"sideBySide"_s } });
        }
    });
    // With LARKWELL_RENDER_DIR set, the window as the screen shows it, each time the range
    // popover opens or closes, for a person to look at.
    QObject::connect(&tab.model(), &FilesModel::rangeOpenChanged, &tab, [&] {
        QTimer::singleShot(300, &tab, [&tab, open = tab.model().rangeOpen()] {
            RenderSheet::save(
                tab.grab().toImage(), open ? u"files-tab-xcb-range-open"_s : u"files-tab-xcb-range-closed"_s);
        });
    });
    watch.start(20);
    return app.exec();
}
