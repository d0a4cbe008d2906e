#pragma once

#include "Files/FilesRules.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QAbstractButton;
class QLabel;
class QLineEdit;

namespace quenby {

class FilesModel;
class FilterPill;
class KitAnchoredLayer;
class KitButton;
class KitInputFrame;
class KitPanelClose;
class KitRule;

// The bar across the top of an agent's Files tab: the all-files and changed-files pills, in
// changed mode the button that picks since when changes count (with its popover), the find
// field, the one action that suits where the files live (show the folder on this computer,
// or download everything), and the close button of the panel around the tab. Every browsing
// effect is a call on the session; the bar keeps only the find field's focus.
class FilesBar final : public QWidget
{
    Q_OBJECT

public:
    // Shows a folder of this computer in the desktop's file manager.
    using Reveal = std::function<void(const QString &path)>;

    struct Props
    {
        FilesModel *model = nullptr;
        FilesRules::Place place;
        QString agentName;
        // The home folder, written "~" in the folder's path; empty takes the person's own.
        QString home;
        // Without it "Show in Files" cannot be pressed.
        Reveal reveal;
    };

    static constexpr int spacing = 10;
    // The least room between the find field and the place's action, besides the spacing.
    static constexpr int placeGap = 8;
    static constexpr int pillSpacing = 6;
    static constexpr int rangeHeight = 30;
    static constexpr int findHeight = 34;
    static constexpr int findWidth = 220;
    // From the range button's top to the popover's.
    static constexpr int popoverDrop = 36;

    explicit FilesBar(Props props, QWidget *parent = nullptr);
    ~FilesBar() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    // The pieces, for the tab and for tests; the place's pieces are null where it has none.
    [[nodiscard]] FilterPill *allPill() const { return m_all; }
    [[nodiscard]] FilterPill *changedPill() const { return m_changed; }
    [[nodiscard]] QAbstractButton *rangeButton() const { return m_range; }
    [[nodiscard]] QString rangeTitle() const;
    [[nodiscard]] QLineEdit *findField() const { return m_find; }
    [[nodiscard]] KitInputFrame *findFrame() const { return m_findFrame; }
    [[nodiscard]] QWidget *pathLine() const { return m_path; }
    [[nodiscard]] KitButton *revealButton() const { return m_reveal; }
    [[nodiscard]] KitButton *downloadButton() const { return m_download; }
    [[nodiscard]] KitPanelClose *closeButton() const { return m_close; }
    // The range popover while it shows.
    [[nodiscard]] KitAnchoredLayer *rangeLayer() const;

    // As narrow as its margins: its one row keeps its own least width and is cut off by a
    // narrower bar.
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void observe();
    void refresh();
    void refreshPlace();
    void refreshPopover();
    void fitRow();
    void setSearching(bool searching);
    void pickMode(bool changed);

    Props m_props;
    // The props' model, guarded: a bar can outlive the tab that owns the model, and hides
    // (and so looks at its popover) as it goes.
    QPointer<FilesModel> m_model;
    QList<QMetaObject::Connection> m_watch;
    bool m_searching = false;

    FilterPill *m_all = nullptr;
    FilterPill *m_changed = nullptr;
    QWidget *m_pills = nullptr;
    QWidget *m_line = nullptr;
    QAbstractButton *m_range = nullptr;
    KitInputFrame *m_rangeFrame = nullptr;
    QLabel *m_rangeTitle = nullptr;
    KitInputFrame *m_findFrame = nullptr;
    QLineEdit *m_find = nullptr;
    QWidget *m_placeBox = nullptr;
    QWidget *m_path = nullptr;
    KitButton *m_reveal = nullptr;
    KitButton *m_download = nullptr;
    KitPanelClose *m_close = nullptr;
    KitRule *m_rule = nullptr;
    QPointer<KitAnchoredLayer> m_layer;
};

} // namespace quenby
