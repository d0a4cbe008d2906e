#include "Testing/UiProbe.h"

#include "Agentd/AgentdPeer.h"
#include "Shell/Kit/KitMenuWindow.h"
#include "Shell/Kit/MenuRow.h"
#include "Shell/Renders/LaunchRender.h"
#include "Shell/Terminal/TerminalView.h"
#include "Terminal/TerminalEngine.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMenu>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextEdit>
#include <QWidget>

#include <algorithm>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// A listening copy answers a connect at once (the kernel queues it); this only bounds a wedged one.
constexpr int probeLiveWaitMs = 1000;

// What a person can read on a control: its own words, and the words it gives assistive
// technology.
QStringList wordsOf(QWidget *widget)
{
    QStringList words;
    if (auto *label = qobject_cast<QLabel *>(widget))
        words << label->text();
    if (auto *button = qobject_cast<QAbstractButton *>(widget))
        words << button->text();
    if (auto *line = qobject_cast<QLineEdit *>(widget))
        words << line->text();
    if (auto *edit = qobject_cast<QTextEdit *>(widget))
        words << edit->toPlainText();
    if (auto *plain = qobject_cast<QPlainTextEdit *>(widget))
        words << plain->toPlainText();
    // Views that paint their own text publish it as a property.
    if (const QVariant text = widget->property("text"); text.canConvert<QString>())
        words << text.toString();
    words << widget->accessibleName();
    if (QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget)) {
        // The description tells apart rows of one title (two ways to one computer).
        words << accessible->text(QAccessible::Name) << accessible->text(QAccessible::Value)
              << accessible->text(QAccessible::Description);
    }
    words.removeAll(QString());
    return words;
}

bool holds(QWidget *widget, const QString &text)
{
    const QStringList words = wordsOf(widget);
    return std::any_of(words.cbegin(), words.cend(), [&](const QString &w) { return w.contains(text); });
}

// Some of it is seen: part of it, or of a control inside it, is not covered. Qt leaves a
// control that opaque children fill edge to edge (a terminal in its surface) no visible region
// of its own, yet a person sees it all the same, through them.
bool seen(const QWidget *widget)
{
    if (!widget->visibleRegion().isEmpty())
        return true;
    const QList<QWidget *> children = widget->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    return std::any_of(children.cbegin(), children.cend(),
        [](const QWidget *child) { return !child->isWindow() && child->isVisible() && seen(child); });
}

// On show: visible up to its window, the window mapped, and not wholly covered.
bool onShow(QWidget *widget)
{
    return widget->isVisible() && widget->window()->isVisible() && seen(widget);
}

// A widget a canvas draws through a proxy item (a board's card) sits in a window of its own
// that is never mapped: it is on show where a canvas on show draws it, cut to the canvas.
std::optional<QRect> proxiedFrame(QWidget *widget)
{
    QWidget *top = widget->window();
    const QGraphicsProxyWidget *proxy = top->graphicsProxyWidget();
    if (!proxy || !proxy->isVisible() || !proxy->scene() || !widget->isVisible())
        return std::nullopt;
    const QPolygonF onScene = proxy->mapToScene(QRectF(QPointF(widget->mapTo(top, QPoint(0, 0))), QSizeF(widget->size())));
    const QList<QGraphicsView *> views = proxy->scene()->views();
    for (QGraphicsView *view : views) {
        if (!onShow(view))
            continue;
        const QRect shown = view->mapFromScene(onScene).boundingRect().intersected(view->viewport()->rect());
        if (!shown.isEmpty())
            return QRect(view->viewport()->mapToGlobal(shown.topLeft()), shown.size());
    }
    return std::nullopt;
}

QJsonObject frame(const QRect &global)
{
    return QJsonObject { { u"ok"_s, true }, { u"x"_s, global.x() }, { u"y"_s, global.y() }, { u"w"_s, global.width() },
        { u"h"_s, global.height() } };
}

QJsonObject refusal(const QString &why)
{
    return QJsonObject { { u"ok"_s, false }, { u"why"_s, why } };
}

} // namespace

UiProbe *UiProbe::fromEnvironment(QObject *parent)
{
    const QString path = qEnvironmentVariable("LARKWELL_UI_PROBE");
    if (path.isEmpty() || !AgentdPeer::honoursEnvironment(AgentdPeer::debugBuild()))
        return nullptr;
    // Qt binds in a private folder and renames the socket into place, which would quietly take
    // the path from a copy already listening there: a live socket is left alone, and only a
    // stale one (nobody answers on it) is cleared first.
    if (QFileInfo::exists(path)) {
        QLocalSocket running;
        running.connectToServer(path);
        if (running.waitForConnected(probeLiveWaitMs)) {
            qWarning("The UI probe leaves %s alone: another copy listens there", qPrintable(path));
            return nullptr;
        }
        QLocalServer::removeServer(path);
    }
    auto *server = new QLocalServer;
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(path)) {
        qWarning("The UI probe cannot listen on %s: %s", qPrintable(path), qPrintable(server->errorString()));
        delete server;
        return nullptr;
    }
    return new UiProbe(server, parent);
}

UiProbe::UiProbe(QLocalServer *server, QObject *parent)
    : QObject(parent)
    , m_server(server)
{
    m_server->setParent(this);
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection())
            serve(socket);
    });
}

UiProbe::~UiProbe() = default;

void UiProbe::serve(QLocalSocket *socket)
{
    socket->setParent(this);
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, socket, [socket] {
        while (socket->canReadLine()) {
            const QJsonObject request = QJsonDocument::fromJson(socket->readLine()).object();
            socket->write(QJsonDocument(answer(request)).toJson(QJsonDocument::Compact) + '\n');
        }
    });
}

QJsonObject UiProbe::answer(const QJsonObject &request)
{
    const QString op = request.value(u"op"_s).toString();
    const QString text = request.value(u"text"_s).toString();
    const QWidgetList widgets = QApplication::allWidgets();
    if (op == u"find") {
        const QString name = request.value(u"name"_s).toString();
        for (QWidget *widget : widgets) {
            if (widget->objectName() != name || (!text.isEmpty() && !holds(widget, text)))
                continue;
            // A card's control is mapped through its canvas, at the canvas's zoom.
            std::optional<QRect> global;
            if (widget->window()->graphicsProxyWidget())
                global = proxiedFrame(widget);
            else if (onShow(widget))
                global = QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
            if (!global)
                continue;
            QJsonObject found = frame(*global);
            found.insert(u"enabled"_s, widget->isEnabled());
            return found;
        }
        return refusal(u"nothing named so is on show"_s);
    }
    if (op == u"screen") {
        // The screen of the first terminal on show inside the control named so: a terminal
        // paints its text itself and holds far more than a person reads at a glance.
        const QString name = request.value(u"name"_s).toString();
        for (QWidget *widget : widgets) {
            if (widget->objectName() != name || !onShow(widget))
                continue;
            for (TerminalView *terminal : widget->findChildren<TerminalView *>()) {
                if (onShow(terminal))
                    return QJsonObject { { u"ok"_s, true }, { u"text"_s, terminal->engine().screenText() } };
            }
        }
        return refusal(u"no terminal is on show there"_s);
    }
    if (op == u"shows") {
        const bool shown
            = std::any_of(widgets.cbegin(), widgets.cend(), [&](QWidget *w) { return onShow(w) && holds(w, text); });
        return QJsonObject { { u"ok"_s, shown } };
    }
    if (op == u"item") {
        for (QWidget *widget : widgets) {
            auto *menu = qobject_cast<QMenu *>(widget);
            if (!menu || !menu->isVisible())
                continue;
            for (QAction *action : menu->actions()) {
                if (action->isVisible() && action->text().contains(text))
                    return frame(QRect(menu->mapToGlobal(menu->actionGeometry(action).topLeft()),
                        menu->actionGeometry(action).size()));
            }
        }
        // The kit's menus are windows of their own, drawn as rows.
        for (QWidget *widget : widgets) {
            auto *menu = qobject_cast<KitMenuWindow *>(widget);
            if (!menu || !menu->isVisible())
                continue;
            for (const MenuRow *row : menu->rows()) {
                if (row->isEnabled() && row->props().title.contains(text))
                    return frame(QRect(row->mapToGlobal(QPoint(0, 0)), row->size()));
            }
        }
        return refusal(u"no open menu holds that item"_s);
    }
    if (op == u"windows") {
        QJsonArray windows;
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (!window->isVisible())
                continue;
            QJsonObject described = frame(window->frameGeometry());
            described.remove(u"ok"_s);
            described.insert(u"name"_s, window->objectName());
            described.insert(u"kind"_s, QString::fromLatin1(window->metaObject()->className()));
            described.insert(u"modal"_s, window->isModal());
            described.insert(u"active"_s, window->isActiveWindow());
            windows.append(described);
        }
        return QJsonObject { { u"ok"_s, true }, { u"windows"_s, windows } };
    }
    if (op == u"focus") {
        // The control that has the keyboard, then the controls it sits in, innermost first.
        QJsonArray chain;
        for (QWidget *widget = QApplication::focusWidget(); widget; widget = widget->parentWidget())
            chain.append(QString(widget->objectName() + u'/' + QString::fromLatin1(widget->metaObject()->className())));
        return QJsonObject { { u"ok"_s, !chain.isEmpty() }, { u"chain"_s, chain } };
    }
    if (op == u"shot") {
        QScreen *screen = QGuiApplication::primaryScreen();
        // Written as every render is: a link planted at the path is refused, never followed.
        const bool saved = screen
            && !LaunchRender::writeFile(screen->grabWindow(0).toImage(), request.value(u"path"_s).toString());
        return QJsonObject { { u"ok"_s, saved } };
    }
    return refusal(u"unknown request"_s);
}

} // namespace quenby
