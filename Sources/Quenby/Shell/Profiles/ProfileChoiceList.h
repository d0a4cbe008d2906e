#pragma once

#include "Design/WorkspaceTheme.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace quenby {

class KitButton;
class KitWrapText;
class OutlineButton;

// The rows of what a profile uses from a list (skills, connections, credentials), in one box
// with a rule between rows: a tile, the name with its notes, a second line or two, the facts
// at the trailing edge and a small button ("Remove", "Add back"). A row left out is drawn
// struck through and faded. Names are the platform's or the person's own text and are drawn
// as plain text. With no rows, the empty sentence shows in a dashed outline, with a link when
// there is somewhere to go. Rows are kept by id and only a row whose item changed is redrawn.
class ProfileChoiceList final : public QWidget
{
    Q_OBJECT

public:
    struct Note
    {
        QString text;
        WorkspaceTheme::Token color = WorkspaceTheme::Token::text3;
        bool medium = false;
        friend bool operator==(const Note &, const Note &) = default;
    };

    enum class Tile { skill, connection, key };

    struct Item
    {
        QString id;
        Tile tile = Tile::skill;
        // What the tile is drawn from, and the catalog icon a connection's tile names.
        QString tileName;
        std::optional<QString> icon;
        QString title;
        bool monoTitle = false;
        // Small notes after the name ("from Builder", "not in your library").
        QList<Note> notes;
        // Lines under the name, each cut to one line.
        QStringList lines;
        QString meta;
        bool runsCode = false;
        QString button;
        bool dropped = false;

        friend bool operator==(const Item &, const Item &) = default;
    };

    struct Props
    {
        QList<Item> items;
        QString empty;
        // The empty state's link; none shows the sentence alone.
        std::optional<QString> emptyLink;
        std::function<void()> emptyAction;
        // The row's button was pressed.
        std::function<void(const QString &)> press;
        // The row was clicked outside its button; none: rows take no clicks.
        std::function<void(const QString &)> open;
    };

    static constexpr int rowHeight = 56;
    static constexpr qreal radius = 12;

    explicit ProfileChoiceList(Props props, QWidget *parent = nullptr);
    ~ProfileChoiceList() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    // The row widgets in order, each named "profile-row-" and its id.
    [[nodiscard]] const QList<QWidget *> &rows() const { return m_rowWidgets; }
    [[nodiscard]] QWidget *row(const QString &id) const;
    [[nodiscard]] OutlineButton *rowButton(const QString &id) const;
    [[nodiscard]] QWidget *emptyState() const { return m_empty; }
    // The link under the empty sentence (to the library page).
    [[nodiscard]] KitButton *button() const { return m_emptyLink; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void place();

    Props m_props;
    QWidget *m_list = nullptr;
    QVBoxLayout *m_column = nullptr;
    QList<QWidget *> m_rowWidgets;
    QWidget *m_empty = nullptr;
    KitWrapText *m_emptyText = nullptr;
    KitButton *m_emptyLink = nullptr;
};

} // namespace quenby
