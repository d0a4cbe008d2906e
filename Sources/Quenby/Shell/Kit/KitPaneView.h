#pragma once

#include "Presentation/PaneTabs.h"
#include "Shell/Kit/KitGlyph.h"
#include "Shell/Kit/PaneDrop.h"

#include <QHash>
#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class QHBoxLayout;
class QScrollArea;
class QStackedLayout;

namespace quenby {

class KitDropZone;
class KitIconButton;
class KitPaneTab;
class KitPanelClose;
class KitRule;

// One pane of KitPanes: its tab bar (the tabs in a strip that scrolls sideways without
// bars, then the new-tab and split buttons, and in the top-right pane the panel close)
// over its content area. Every tab's content stays built in one stacked layout, the
// selected one on show; while a tab is dragged a drop layer lies over the content, and the
// drop highlight over that while this pane is the target.
class KitPaneView final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        PaneTabs::Pane pane;
        bool focused = false;
        bool corner = false;
        std::function<QString(const QString &)> title;
        std::optional<KitGlyph> glyph;
        QString newLabel;
        std::function<void(const QString &)> select;
        std::function<void(const QString &)> close;
        std::function<void(const QString &)> drag;
        std::function<void()> add;
        std::function<void()> split;
        // The bindings the drop layer works through.
        PaneDrop::Props drop;
    };

    static constexpr int barHeight = 38;

    explicit KitPaneView(Props props, QWidget *parent = nullptr);
    ~KitPaneView() override;

    void setProps(Props props);
    [[nodiscard]] const Props &props() const { return m_props; }

    // Shows `contents` (one per tab, in tab order) in the content area, `current` on show
    // and the others built but hidden; none on show when `current` is null.
    void setContents(const QList<QWidget *> &contents, QWidget *current);
    // The drop layer while a tab is dragged; the highlight for `target` over it.
    void setDropState(bool dragging, std::optional<PaneTabs::Edge> target);

    [[nodiscard]] QWidget *contentArea() const { return m_content; }
    [[nodiscard]] QWidget *currentContent() const;
    [[nodiscard]] KitPaneTab *tab(const QString &id) const { return m_tabs.value(id); }
    [[nodiscard]] QList<KitPaneTab *> tabs() const;
    [[nodiscard]] PaneDrop *dropLayer() const { return m_drop; }
    [[nodiscard]] KitDropZone *dropZone() const { return m_zone; }
    [[nodiscard]] KitIconButton *newButton() const { return m_new; }
    [[nodiscard]] KitIconButton *splitButton() const { return m_split; }
    [[nodiscard]] KitPanelClose *panelClose() const { return m_panelClose; }
    [[nodiscard]] QScrollArea *strip() const { return m_strip; }

    // Tab widgets this pane no longer shows, for the owner to dispose of when it is safe.
    [[nodiscard]] QList<QWidget *> takeRetired();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void rebuildTabs();
    // Scrolls the selected tab into view.
    void revealSelected();
    void placeOverlays();

    Props m_props;
    QWidget *m_bar = nullptr;
    KitRule *m_barRule = nullptr;
    QScrollArea *m_strip = nullptr;
    QWidget *m_stripRow = nullptr;
    QHBoxLayout *m_stripLayout = nullptr;
    KitIconButton *m_new = nullptr;
    KitIconButton *m_split = nullptr;
    KitPanelClose *m_panelClose = nullptr;
    QWidget *m_content = nullptr;
    QStackedLayout *m_stack = nullptr;
    QWidget *m_empty = nullptr;
    PaneDrop *m_drop = nullptr;
    KitDropZone *m_zone = nullptr;
    QHash<QString, KitPaneTab *> m_tabs;
    QList<QWidget *> m_retired;
};

} // namespace quenby
