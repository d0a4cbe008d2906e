#pragma once

#include "Shell/Kit/RowMenuItems.h"

#include <QList>
#include <QString>
#include <QWidget>

class QLabel;

namespace quenby {

class RowMenuButton;

// The head of a marketplace item page: the item's tile, then a column of its name (selectable;
// the mono face at 23 points for names that are code, else the sans face at 26 points drawn
// 0.6 points tighter), its description wrapping to as many lines as it needs and its facts row;
// at the trailing edge the ••• menu "More for <name>" while there is something in it. The tile
// and facts are the page's views; the header takes them as children.
class ItemHeader final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        QString name;
        bool mono = false;
        QString line;
        QWidget *tile = nullptr;
        QList<QWidget *> meta;
        QList<RowAction> menu;
        RowMenuItems::Run runMenu;
    };

    static constexpr int spacing = 22;
    static constexpr int columnSpacing = 8;
    static constexpr int metaSpacing = 12;
    static constexpr int metaTop = 4;

    explicit ItemHeader(Props props, QWidget *parent = nullptr);

    [[nodiscard]] QLabel *nameLabel() const { return m_name; }
    [[nodiscard]] QLabel *lineLabel() const { return m_line; }
    // None while the menu is empty.
    [[nodiscard]] RowMenuButton *menuButton() const { return m_menu; }

    // The name's face for `mono`.
    [[nodiscard]] static QFont nameFont(bool mono);

private:
    QLabel *m_name = nullptr;
    QLabel *m_line = nullptr;
    RowMenuButton *m_menu = nullptr;
};

} // namespace quenby
