#pragma once

#include "Shell/Kit/KitBinding.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QScrollArea;

namespace quenby {

class ItemCrumb;
class LibraryTitleField;

// The page of one item of the person's library, shown in place of the list when the item is
// opened: the crumbs with the way back (Escape too), a head with the tile, the name (editable
// when the page hands a binding), a description, facts and the item's buttons, then the item's
// own content beside a 320-point side column that can carry the "Share in Explore" note.
//
// The page can scroll a named child into view: a child whose identifier equals the `reveal`
// value is scrolled to the top of the visible area on the next turn of the event loop, and
// the value is then set back to absent (also when no child carries it). A page that neither
// scrolls nor fills the height never reads `reveal`.
class LibraryItemPage final : public QWidget
{
    Q_OBJECT

public:
    // Builds the widgets of one part of the page; the page owns what it returns. Null
    // entries are skipped.
    using Pieces = std::function<QList<QWidget *>()>;
    using Reveal = KitBinding<std::optional<QString>>;

    struct Props
    {
        QStringList crumbs;
        QString title;
        bool mono = false;
        std::optional<QString> share;
        bool shareFirst = false;
        std::function<void()> back;
        std::optional<KitBinding<QString>> name;
        QString namePlaceholder;
        bool focusName = false;
        bool fillsHeight = false;
        std::optional<Reveal> reveal;
        Pieces tile;
        Pieces description;
        Pieces meta;
        Pieces actions;
        Pieces content;
        Pieces side;
        bool scrolls = false;
    };

    static constexpr int sideWidth = 320;
    static constexpr int nameMinWidth = 240;
    static constexpr int tileSide = 56;
    static constexpr int revealMs = 200;

    explicit LibraryItemPage(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }

    // Shows a new title and crumbs (the item was renamed elsewhere, or through the name
    // field); the rest of the page stays as built.
    void setTitle(QString title, QStringList crumbs);

    // Tells the page the `reveal` value changed; it acts on it on the next turn.
    void revealChanged();

    // The parts, for pages and tests: null where the props leave them out.
    [[nodiscard]] ItemCrumb *crumb() const { return m_crumb; }
    [[nodiscard]] LibraryTitleField *nameField() const { return m_nameField; }
    [[nodiscard]] QLabel *titleLabel() const { return m_title; }
    [[nodiscard]] QScrollArea *scrollArea() const { return m_scroll; }
    [[nodiscard]] QWidget *contentColumn() const { return m_contentColumn; }
    [[nodiscard]] QWidget *sideColumn() const { return m_sideColumn; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    [[nodiscard]] QWidget *buildPage();
    [[nodiscard]] QWidget *buildHeader();
    [[nodiscard]] QWidget *buildBody();
    void reveal();

    Props m_props;
    ItemCrumb *m_crumb = nullptr;
    LibraryTitleField *m_nameField = nullptr;
    QLabel *m_title = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_page = nullptr;
    QWidget *m_contentColumn = nullptr;
    QWidget *m_sideColumn = nullptr;
    bool m_shownOnce = false;
};

} // namespace quenby
