#pragma once

#include "Conversation/ConversationItem.h"
#include "Shell/Chat/ConversationStyle.h"

#include <QString>
#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace quenby {

// The wrapper of every item row of the thread. It holds the item with the inputs its
// content depends on, and remakes its content only when one of them changed, so that
// publishing a new conversation leaves every unchanged row as it is (with its selection,
// its opened disclosures and its layout).
class ThreadRow final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        ConversationItem item;
        ConversationStyle style;
        // The agent's shown name.
        QString name;
        // Whether the surface hosts the runtime connect flow.
        bool connects = false;

        friend bool operator==(const Props &, const Props &) = default;
    };

    // Makes the view of an item, or brings `reuse` (the view the row shows now; null the
    // first time) up to date and returns it; a new view replaces the old one.
    using Content = std::function<QWidget *(const ConversationItem &item, QWidget *reuse, QWidget *parent)>;

    ThreadRow(Props props, Content content, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    // Takes new inputs; the content is made again only when they differ from the present
    // ones. Answers whether it was.
    bool setProps(Props props);

    [[nodiscard]] QWidget *content() const { return m_content; }
    // How many times the content was made or brought up to date, the first time included.
    [[nodiscard]] int builds() const { return m_builds; }

private:
    void build();

    Props m_props;
    Content m_make;
    QVBoxLayout *m_box = nullptr;
    QWidget *m_content = nullptr;
    int m_builds = 0;
};

} // namespace quenby
