/*
 * Turns the bound layout into a tree of widgets and feeds what the user does back into it.
 * Operations on the layout go through a read, a change and a write, after which a refresh walks
 * the node tree, reuses the widgets whose ids are still there and retires the rest. Drag state
 * lives beside the layout: the dragged tab and the target are pushed to the panes' drop layers
 * without a rebuild. Retired widgets are held back while a drag runs, since the drag blocks inside
 * a nested event loop in which further refreshes can happen.
 */
#include "Shell/Kit/KitPanes.h"

#include "Shell/Kit/KitPaneTab.h"
#include "Shell/Kit/KitPaneView.h"
#include "Shell/Kit/KitSplit.h"
#include "Shell/Kit/PaneDragWatchdog.h"
#include "Support/ActionTimer.h"

#include <QApplication>
#include <QDrag>
#include <QGuiApplication>
#include <QHideEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QSet>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

constexpr int panesGap = 1;
constexpr int panesGrab = 9;

bool qtLeftButtonDown()
{
    return QGuiApplication::mouseButtons().testFlag(Qt::LeftButton);
}

} // namespace

KitPanes::KitPanes(Props props, QWidget *parent)
    : KitPanes(std::move(props), Platform {}, parent)
{ }

KitPanes::KitPanes(Props props, Platform platform, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
    , m_platform(std::move(platform))
{
    // The gaps in the platform are filled before the watchdog is made, because it takes the timer
    // over and copies the button check.
    if (!m_platform.leftButtonDown)
        m_platform.leftButtonDown = qtLeftButtonDown;
    if (!m_platform.timer)
        m_platform.timer = ActionTimer::eventLoop();
    if (!m_platform.runDrag)
        m_platform.runDrag = [](QDrag &drag) { drag.exec(Qt::MoveAction); };
    m_watchdog = std::make_unique<PaneDragWatchdog>(std::move(m_platform.timer), m_platform.leftButtonDown, [this] {
        // The target is dropped first, so the redraw inside setDragging already sees none. The
        // redraw after it covers the case where no tab was set and setDragging returned early.
        m_target.reset();
        setDragging(std::nullopt);
        showDropState();
    });
    // A click anywhere in a pane focuses it, also one that a terminal or button inside takes
    // for itself: presses are seen on their way to whichever widget gets them.
    qApp->installEventFilter(this);
    refresh();
}

KitPanes::~KitPanes()
{
    qApp->removeEventFilter(this);
}

void KitPanes::setProps(Props props)
{
    m_props = std::move(props);
    refresh();
}

// Without a getter the panes still have a layout to draw, one built from an empty string.
PaneTabs KitPanes::read() const
{
    return m_props.layout.get ? m_props.layout.get() : PaneTabs(QString());
}

// Works on a fresh copy of the bound value, so changes the caller made since the last refresh are
// kept. An operation that changes nothing, such as a press in the pane that already has focus,
// costs neither a write nor a rebuild.
void KitPanes::apply(const std::function<void(PaneTabs &)> &operation)
{
    PaneTabs layout = read();
    const PaneTabs before = layout;
    operation(layout);
    if (layout == before)
        return;
    m_props.layout.write(layout);
    refresh();
}

// The build comes before the sweeps: it hands kept widgets to their new places and collects the
// ids in use, and whatever was not visited is then retired. If a split of panes a and b shrinks to
// a alone, a becomes the root, while b and the split are swept.
void KitPanes::refresh()
{
    const PaneTabs layout = read();
    m_corner = layout.corner();
    QSet<QString> panes;
    QSet<QString> splits;
    QWidget *root = build(layout.root, layout, panes, splits);
    if (root != m_root) {
        // A pane that was inside a split has to come back under this widget to be the root.
        // Changing a widget's parent hides it, hence the show() below.
        if (root->parentWidget() != this)
            root->setParent(this);
        m_root = root;
    }
    root->setGeometry(rect());
    root->show();

    for (auto it = m_panes.begin(); it != m_panes.end();) {
        if (panes.contains(it.key())) {
            ++it;
            continue;
        }
        retire(it.value());
        it = m_panes.erase(it);
    }
    for (auto it = m_splits.begin(); it != m_splits.end();) {
        if (splits.contains(it.key())) {
            ++it;
            continue;
        }
        retire(it.value());
        it = m_splits.erase(it);
    }
    const QStringList tabs = layout.tabs();
    for (auto it = m_contents.begin(); it != m_contents.end();) {
        if (tabs.contains(it.key())) {
            ++it;
            continue;
        }
        retire(it.value());
        it = m_contents.erase(it);
    }
    for (KitPaneView *view : std::as_const(m_panes))
        for (QWidget *gone : view->takeRetired())
            retire(gone);
    showDropState();
    // During a drag the retired widgets stay queued, and dragTab disposes of them when the drag
    // returns.
    if (!m_runningDrag)
        disposeRetired();
}

// Returns the widget for one node, recursing through splits, and records each id it meets so that
// refresh can tell which widgets are still in use.
QWidget *KitPanes::build(
    const PaneTabs::Node &node, const PaneTabs &layout, QSet<QString> &panes, QSet<QString> &splits)
{
    if (const PaneTabs::Pane *pane = node.asPane()) {
        const QString id = pane->id;
        panes.insert(id);
        KitPaneView::Props props {
            .pane = *pane,
            .focused = layout.focused == id,
            .corner = m_corner == id,
            .title = m_props.title,
            .glyph = m_props.glyph,
            .newLabel = m_props.newLabel,
            .select = [this](const QString &tab) { apply([&tab](PaneTabs &l) { l.select(tab); }); },
            .close =
                [this](const QString &tab) {
                    // The caller ends the tab and takes it out of the layout.
                    if (m_props.close)
                        m_props.close(tab);
                    refresh();
                },
            .drag = [this](const QString &tab) { dragTab(tab); },
            .add =
                [this, id] {
                    // `add` carries no pane id, so the focus is moved first: the caller finds in
                    // the layout which pane was meant. The same goes for `split`.
                    apply([&id](PaneTabs &l) { l.focus(id); });
                    if (m_props.add)
                        m_props.add();
                    refresh();
                },
            .split =
                [this, id] {
                    apply([&id](PaneTabs &l) { l.focus(id); });
                    if (m_props.split)
                        m_props.split();
                    refresh();
                },
            .drop = dropProps(id),
        };
        KitPaneView *view = m_panes.value(id);
        if (view)
            view->setProps(std::move(props));
        else
            view = m_panes.insert(id, new KitPaneView(std::move(props), this)).value();
        QList<QWidget *> contents;
        QWidget *current = nullptr;
        for (const QString &tab : pane->tabs) {
            // Content is asked for once per tab, selected or not, and then found by id even when
            // the tab has moved to another pane. A blank widget stands in for a null result, which
            // keeps the list in step with the tabs.
            QWidget *content = m_contents.value(tab);
            if (!content) {
                content = m_props.content ? m_props.content(tab) : nullptr;
                if (!content)
                    content = new QWidget;
                m_contents.insert(tab, content);
            }
            contents.append(content);
            if (pane->selected == tab)
                current = content;
        }
        view->setContents(contents, current);
        return view;
    }
    const PaneTabs::Split &split = *node.asSplit();
    splits.insert(split.id);
    QWidget *first = build(*split.first, layout, panes, splits);
    QWidget *second = build(*split.second, layout, panes, splits);
    KitSplit::Props props {
        .horizontal = split.horizontal,
        .fraction = split.fraction,
        .resize = [this, id = split.id](double fraction) { apply([&](PaneTabs &l) { l.resize(id, fraction); }); },
        .gap = panesGap,
        .grab = panesGrab,
    };
    KitSplit *view = m_splits.value(split.id);
    if (view) {
        view->setProps(std::move(props));
        view->setChildren(first, second);
    } else {
        view = m_splits.insert(split.id, new KitSplit(std::move(props), first, second, this)).value();
    }
    return view;
}

// The bindings look the state up at each call instead of holding a copy, so a drop works on the
// layout as it is at that moment.
PaneDrop::Props KitPanes::dropProps(const QString &pane)
{
    return {
        .pane = pane,
        .layout = { .get = [this] { return read(); },
            .set =
                [this](const PaneTabs &layout) {
                    m_props.layout.write(layout);
                    refresh();
                } },
        .dragging = { .get = [this] { return m_dragging; },
            .set = [this](const std::optional<QString> &tab) { setDragging(tab); } },
        .target = { .get = [this] { return m_target; },
            .set = [this](const std::optional<PaneDrop::Target> &target) { setTarget(target); } },
    };
}

void KitPanes::setDragging(std::optional<QString> tab)
{
    if (tab == m_dragging)
        return;
    m_dragging = std::move(tab);
    // The watchdog follows the dragged tab: it is restarted with true when one is set and with
    // false when it is cleared.
    m_watchdog->restart(m_dragging.has_value());
    showDropState();
}

void KitPanes::setTarget(std::optional<PaneDrop::Target> target)
{
    if (target == m_target)
        return;
    m_target = std::move(target);
    showDropState();
}

bool KitPanes::watchdogWatching() const
{
    return m_watchdog->watching();
}

void KitPanes::showDropState()
{
    for (auto it = m_panes.cbegin(); it != m_panes.cend(); ++it) {
        std::optional<PaneTabs::Edge> edge;
        if (m_target && m_target->pane == it.key())
            edge = m_target->edge;
        it.value()->setDropState(m_dragging.has_value(), edge);
    }
}

void KitPanes::dragTab(const QString &tab)
{
    // A drag runs a nested event loop, so a second request could arrive before the first has
    // ended; it is ignored.
    if (m_runningDrag)
        return;
    QWidget *source = nullptr;
    for (KitPaneView *view : std::as_const(m_panes))
        if (KitPaneTab *found = view->tab(tab))
            source = found;
    // Set before the drag runs, so every pane has its drop layer by the first move.
    setDragging(tab);
    auto *drag = new QDrag(this);
    auto *data = new QMimeData;
    data->setText(dragPrefix.toString() + tab);
    drag->setMimeData(data);
    if (source) {
        drag->setPixmap(source->grab());
        // The hot spot is the pointer's place within the tab, so the picture stays under the
        // pointer where it was gripped.
        drag->setHotSpot(source->mapFromGlobal(QCursor::pos()));
    }
    // These panes can be destroyed while the drag's event loop runs. After that no member may be
    // touched, and the drag, being a child, has gone with them.
    const QPointer<KitPanes> self(this);
    m_runningDrag = true;
    m_platform.runDrag(*drag);
    if (!self)
        return;
    m_runningDrag = false;
    drag->deleteLater();
    // A drag that ended outside every pane stays set: the watchdog clears it.
    disposeRetired();
}

void KitPanes::retire(QWidget *widget)
{
    if (!widget)
        return;
    widget->hide();
    m_retired.append(widget);
}

void KitPanes::disposeRetired()
{
    // The list is emptied before the loop. Guarded pointers skip widgets that were already
    // destroyed along with a parent, and deleteLater lets a widget finish handling the event that
    // led here.
    for (const QPointer<QWidget> &widget : std::exchange(m_retired, {}))
        if (widget)
            widget->deleteLater();
}

QSize KitPanes::sizeHint() const
{
    return m_root ? m_root->sizeHint() : QSize(400, 300);
}

void KitPanes::resizeEvent(QResizeEvent *)
{
    if (m_root)
        m_root->setGeometry(rect());
}

void KitPanes::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // A spontaneous hide comes from the window system, as when the window is minimised, and leaves
    // the drag state alone.
    if (event->spontaneous())
        return;
    // Off the screen nothing can be dropped on these panes any more.
    m_target.reset();
    setDragging(std::nullopt);
    showDropState();
}

// Installed on the application, so it sees presses meant for other widgets too. It returns false
// for those it handles, so the press still reaches its receiver.
bool KitPanes::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::MouseButtonPress || !watched->isWidgetType())
        return QWidget::eventFilter(watched, event);
    auto *widget = static_cast<QWidget *>(watched);
    // isAncestorOf stops at window borders, so a press in a popup opened from a pane does not move
    // the focus.
    if (widget != this && !isAncestorOf(widget))
        return false;
    for (QWidget *at = widget; at && at != this; at = at->parentWidget()) {
        if (auto *view = qobject_cast<KitPaneView *>(at)) {
            // Only a view that is still registered under its id counts, which leaves out retired
            // views and those of other panes nested in the content.
            if (m_panes.value(view->props().pane.id) == view) {
                const QString id = view->props().pane.id;
                apply([&id](PaneTabs &l) { l.focus(id); });
            }
            break;
        }
    }
    return false;
}

} // namespace quenby
