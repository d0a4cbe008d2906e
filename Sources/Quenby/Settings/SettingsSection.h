#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class QVBoxLayout;

namespace quenby {

class MonoLabel;

// A titled group on a settings page: a small heading above a rounded card that holds the
// rows and dividers one under another, 18 points below whatever comes before it.
class SettingsSection final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        QString title;
    };

    // The section takes the widgets of `content` as children of its card, in order.
    SettingsSection(Props props, const QList<QWidget *> &content, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    // The narrow layout: the card's sides come in to 12 points instead of 18.
    [[nodiscard]] bool compact() const { return m_compact; }
    void setCompact(bool compact);

    [[nodiscard]] MonoLabel *heading() const { return m_heading; }
    [[nodiscard]] QWidget *card() const { return m_card; }

    static constexpr int spaceAbove = 18;
    static constexpr int cardRadius = 18;
    [[nodiscard]] static int cardSideInset(bool compact) { return compact ? 12 : 18; }

private:
    Props m_props;
    bool m_compact = false;
    MonoLabel *m_heading = nullptr;
    QWidget *m_card = nullptr;
    QVBoxLayout *m_cardLayout = nullptr;
};

} // namespace quenby
