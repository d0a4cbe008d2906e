// The sidebar's boards group on a real display, for the row drag test: the group of a window
// shell whose boards model talks to a fake platform on loopback, three boards (Launch,
// Research, Ops) in a 260 by 400 window at the screen's top-left corner. It writes one JSON
// line per change to standard output: "ready" with the screen rectangle of every board row
// once the boards are read and the server shows the window at its size, "placed" with them again whenever a row moved after that,
// "dragging" whenever the dragged row or its drop gap changes, with the screen point of the
// last press, move or release the window had then, and "order" each time the fake platform
// has a new order stored, with the ids it stores and the titles the rows show; "opened" with
// the board id whenever a page is opened. The state is read around every event the
// application handles, so a drop gap that lasts from one move to the release right after it
// is reported even when both arrive together.
#include "HelperOutput.h"
#include "Account/AccountUser.h"
#include "AgentWorkspace.h"
#include "Board/PlatformBoard.h"
#include "Design/WorkspaceFont.h"
#include "Shell/AppShell.h"
#include "Shell/Board/BoardsSidebarGroup.h"
#include "Shell/Board/PlatformBoardsModel.h"
#include "Shell/Kit/KitNavRow.h"
#include "Shell/Models/PlatformModel.h"

#include "Fakes/Platform/FakeAgentsArea.h"
#include "Fakes/Platform/FakeBoardsArea.h"
#include "Fakes/Platform/FakePlatform.h"

#include <QApplication>
#include <QEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMouseEvent>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <cstdio>
#include <functional>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// Calls `look` before each press, move and release the window system hands over, and after
// each outermost event has been handled with everything it set off. A timer sampling the
// state could fall before a move and after the release that follows it (a loaded machine
// hands them over in one go); a look before the release sees what the move left.
class ReportingApplication final : public QApplication
{
public:
    using QApplication::QApplication;

    bool notify(QObject *receiver, QEvent *event) override
    {
        if (look && event->spontaneous() && isPointer(event->type())) {
            look();
            pointer = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
        }
        ++m_depth;
        const bool handled = QApplication::notify(receiver, event);
        --m_depth;
        if (m_depth == 0 && look)
            look();
        return handled;
    }

    std::function<void()> look;
    // Where the last press, move or release the window system handed over was, on the screen.
    QPoint pointer;

private:
    static bool isPointer(QEvent::Type type)
    {
        return type == QEvent::MouseButtonPress || type == QEvent::MouseMove || type == QEvent::MouseButtonRelease;
    }

    int m_depth = 0;
};

QJsonArray texts(const QList<QString> &list)
{
    QJsonArray array;
    for (const QString &text : list)
        array.append(text);
    return array;
}

} // namespace

int main(int argc, char **argv)
{
    ReportingApplication app(argc, argv);
    WorkspaceFont::registerUnbundled();

    FakePlatform fake;
    fake.area<FakeAgentsArea>();
    auto &boards = fake.area<FakeBoardsArea>();
    for (const QString &name : { u"Launch"_s, u"Research"_s, u"Ops"_s })
        boards.addBoard(name);

    PlatformModel::Services services;
    services.origin = [&fake] { return fake.origin(); };
    services.user = [] {
        return std::optional<AccountUser>(AccountUser { u"person-a"_s, std::nullopt, std::nullopt });
    };
    services.token = []() -> QCoro::Task<QString> { co_return u"test-token"_s; };
    PlatformModel platform(std::move(services));
    AgentWorkspace workspace;
    AppShell::Services shellServices;
    shellServices.platform = &platform;
    shellServices.boards
        = [](PlatformModel &model, QObject *parent) -> BoardsModel * { return new PlatformBoardsModel(model, parent); };
    AppShell shell(workspace, std::move(shellServices));

    const QSize windowSize(260, 400);
    QWidget window;
    auto *group = new BoardsSidebarGroup(shell, &window);
    auto *column = new QVBoxLayout(&window);
    column->setContentsMargins(12, 12, 12, 12);
    column->addWidget(group);
    column->addStretch();
    window.move(0, 0);
    window.resize(windowSize);
    window.show();

    QCoro::Task<void> reading = shell.boards().read(platform.client());
    Q_UNUSED(reading);
    bool ready = false;
    QList<QString> stored = boards.boardIds();
    std::optional<QString> dragging;
    std::optional<int> line;
    // The rows' places as the last look found them: looked at after every event, the rows can
    // be there and shown before the group has laid them out, so the places the test drags
    // between are reported only once they stand one below the other and the same two looks
    // in a row.
    QList<QRect> placed;
    const auto rowPlaces = [&] {
        QList<QRect> places;
        for (const KitNavRow *row : group->rows())
            places.append(QRect(row->mapToGlobal(QPoint(0, 0)), row->size()));
        return places;
    };
    const auto rowsLine = [&](const QString &event) {
        QJsonObject rows;
        for (const KitNavRow *row : group->rows())
            rows.insert(row->property("board").toString(), screenRect(*row));
        return QJsonObject { { u"event"_s, event }, { u"rows"_s, rows }, { u"window"_s, screenRect(window) } };
    };
    const auto report = [&] {
        // Until the X server has shown the window at its size, what the rows' places read is
        // Qt's guess, which the server's answer may still move.
        const QWindow *handle = window.windowHandle();
        const bool shown = handle && handle->isExposed() && window.size() == windowSize;
        if (!ready && shown && group->rows().size() == 3 && group->rows().first()->isVisible()) {
            const QList<QRect> places = rowPlaces();
            bool stacked = true;
            for (qsizetype n = 0; n < places.size(); ++n)
                stacked = stacked && !places[n].isEmpty() && (n == 0 || places[n].top() > places[n - 1].bottom());
            const bool steady = stacked && places == placed;
            placed = stacked ? places : QList<QRect>();
            if (steady) {
                ready = true;
                QJsonObject line = rowsLine(u"ready"_s);
                line.insert(u"ids"_s, texts(boards.boardIds()));
                sayLine(line);
            }
        } else if (ready && rowPlaces() != placed) {
            // A row that moves under a pointer aimed where it was: the test's drag then lands
            // elsewhere, and this says why.
            placed = rowPlaces();
            sayLine(rowsLine(u"placed"_s));
        }
        if (group->dragging() != dragging || group->line() != line) {
            dragging = group->dragging();
            line = group->line();
            sayLine({ { u"event"_s, u"dragging"_s }, { u"board"_s, dragging ? QJsonValue(*dragging) : QJsonValue() },
                { u"line"_s, line ? QJsonValue(*line) : QJsonValue() },
                { u"pointer"_s, QJsonArray { app.pointer.x(), app.pointer.y() } } });
        }
        if (boards.boardIds() != stored && !shell.boards().working()) {
            stored = boards.boardIds();
            QList<QString> titles;
            for (const KitNavRow *row : group->rows())
                titles.append(row->props().title.text());
            sayLine({ { u"event"_s, u"order"_s }, { u"ids"_s, texts(stored) }, { u"titles"_s, texts(titles) } });
        }
    };
    app.look = report;
    // Also while no event comes, for the first report.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &window, report);
    watch.start(50);
    QObject::connect(&shell, &AppShell::sectionChanged, &window, [&shell] {
        sayLine({ { u"event"_s, u"opened"_s }, { u"board"_s, shell.section().id } });
    });
    const int status = app.exec();
    // What it reads ends before it does.
    app.look = nullptr;
    return status;
}
