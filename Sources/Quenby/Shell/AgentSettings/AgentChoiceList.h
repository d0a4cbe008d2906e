#pragma once

#include "Shell/Kit/KitCheck.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace quenby {

class KitWrapText;
class OutlineButton;

// A list of things an agent may have (skills, connections, credentials), one check each,
// with where an inherited one comes from after its name, and an optional small button under
// the list (open the library). A name is the platform's or the person's own text: the checks
// draw it as plain text. With no items, `empty` shows in place of the list.
class AgentChoiceList final : public QWidget
{
    Q_OBJECT

public:
    struct Item
    {
        QString id;
        QString title;
        bool on = false;
        // "from" and the parent's name while the item comes from a parent.
        std::optional<QString> caption;

        friend bool operator==(const Item &, const Item &) = default;
    };

    struct Props
    {
        QList<Item> items;
        QString empty;
        // The person switched the item with that id on or off.
        std::function<void(const QString &, bool)> toggle;
        std::optional<QString> button;
        std::function<void()> action;
    };

    static constexpr int spacing = 8;

    explicit AgentChoiceList(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    [[nodiscard]] QList<KitCheck *> checks() const { return m_checks; }
    [[nodiscard]] OutlineButton *button() const { return m_button; }

private:
    void rebuild();
    [[nodiscard]] KitCheck::Props checkProps(const Item &item);

    Props m_props;
    QWidget *m_list = nullptr;
    QVBoxLayout *m_rows = nullptr;
    KitWrapText *m_empty = nullptr;
    OutlineButton *m_button = nullptr;
    QList<KitCheck *> m_checks;
};

} // namespace quenby
