#pragma once

#include "Presentation/PaneTabs.h"
#include "Shell/Kit/KitBinding.h"
#include "Shell/Kit/KitGlyph.h"
#include "Shell/Kit/PaneDrop.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QDrag;

namespace quenby {

class ActionTimer;
class KitPaneView;
class KitSplit;
class PaneDragWatchdog;

// The tabbed split panes of an agent's terminals or web previews, drawn from the caller's
// PaneTabs layout: splits become KitSplits, panes KitPaneViews. The layout is changed only
// through its own operations (select, focus, move, resize), each read from the binding,
// applied and written back; making and closing tabs go back to the caller through `add`,
// `split` and `close`. A tab is dragged as a QDrag of one plain-text item
// "larkwell-pane-tab:<id>", and dropped on a pane's middle or near one of its sides.
//
// Widgets are kept by pane, split and tab id across changes of the layout, so a divider drag
// keeps its band and every tab's content stays built, moving with its tab.
class KitPanes final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        KitBinding<PaneTabs> layout;
        std::function<QString(const QString &)> title;
        std::optional<KitGlyph> glyph;
        QString newLabel;
        std::function<void()> add;
        std::function<void()> split;
        std::function<void(const QString &)> close;
        // Builds a tab's content the first time the tab is shown; the panes own it after.
        std::function<QWidget *(const QString &)> content;
    };

    // What the panes take from the platform, replaceable in tests.
    struct Platform
    {
        // Whether the left mouse button is down; Qt's button state when empty.
        std::function<bool()> leftButtonDown;
        // The watchdog's wait; the event loop's when null.
        std::unique_ptr<ActionTimer> timer;
        // Runs a tab drag to its end; QDrag::exec with the move action when empty.
        std::function<void(QDrag &)> runDrag;
    };

    static constexpr QStringView dragPrefix = u"larkwell-pane-tab:";

    explicit KitPanes(Props props, QWidget *parent = nullptr);
    KitPanes(Props props, Platform platform, QWidget *parent = nullptr);
    ~KitPanes() override;

    void setProps(Props props);
    [[nodiscard]] const Props &props() const { return m_props; }
    // Draws the bound layout anew; the owner calls this when it changed the value itself.
    void refresh();

    // The tab being dragged out of these panes, and where a drop would land now. Both can be
    // set from outside for renders and tests.
    [[nodiscard]] const std::optional<QString> &dragging() const { return m_dragging; }
    void setDragging(std::optional<QString> tab);
    [[nodiscard]] const std::optional<PaneDrop::Target> &target() const { return m_target; }
    void setTarget(std::optional<PaneDrop::Target> target);

    // Starts dragging `tab` (what a tab does once the pointer moves far enough).
    void dragTab(const QString &tab);

    [[nodiscard]] KitPaneView *pane(const QString &id) const { return m_panes.value(id); }
    [[nodiscard]] KitSplit *split(const QString &id) const { return m_splits.value(id); }
    [[nodiscard]] QWidget *contentOf(const QString &tab) const { return m_contents.value(tab); }
    [[nodiscard]] bool watchdogWatching() const;

    [[nodiscard]] QSize sizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    [[nodiscard]] PaneTabs read() const;
    // Applies one operation to the bound layout and writes it back when it changed.
    void apply(const std::function<void(PaneTabs &)> &operation);
    QWidget *build(const PaneTabs::Node &node, const PaneTabs &layout, QSet<QString> &panes, QSet<QString> &splits);
    void showDropState();
    void retire(QWidget *widget);
    void disposeRetired();
    [[nodiscard]] PaneDrop::Props dropProps(const QString &pane);

    Props m_props;
    Platform m_platform;
    std::unique_ptr<PaneDragWatchdog> m_watchdog;
    QPointer<QWidget> m_root;
    // The top-right pane of the layout being drawn.
    QString m_corner;
    QHash<QString, KitPaneView *> m_panes;
    QHash<QString, KitSplit *> m_splits;
    QHash<QString, QWidget *> m_contents;
    std::optional<QString> m_dragging;
    std::optional<PaneDrop::Target> m_target;
    // Widgets the layout no longer holds wait here while a drag runs: one of them may be the
    // drag's source, still on the stack below QDrag::exec.
    QList<QPointer<QWidget>> m_retired;
    bool m_runningDrag = false;
};

} // namespace quenby
