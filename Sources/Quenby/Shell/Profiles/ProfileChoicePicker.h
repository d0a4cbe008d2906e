#pragma once

#include "Shell/Kit/KitGlyph.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;

namespace quenby {

class KitMenuList;

// What the add button of a profile's list offers, as the pop-over under it shows it: a note
// when nothing is left to add, one entry per item that may be added (its name over its
// facts), then the ways elsewhere (Explore, adding one's own, the library page, a new
// credential), each group after a rule.
class ProfileChoicePicker final : public QWidget
{
    Q_OBJECT

public:
    static constexpr qreal width = 280;
    static constexpr qreal padding = 6;

    struct Offer
    {
        QString id;
        QString title;
        QString meta;
        friend bool operator==(const Offer &, const Offer &) = default;
    };

    struct Extra
    {
        enum class Look { menuRow, link, button };
        QString title;
        Look look = Look::menuRow;
        std::optional<KitGlyph> glyph;
        // A rule above it, opening a group.
        bool ruleBefore = false;
        std::function<void()> action;
    };

    struct Props
    {
        std::optional<QString> note;
        QList<Offer> offers;
        std::function<void(const QString &)> pick;
        QList<Extra> extras;
    };

    explicit ProfileChoicePicker(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    [[nodiscard]] KitMenuList *list() const { return m_list; }
    // The offers' buttons, in order, and the extras' controls, in order.
    [[nodiscard]] const QList<QAbstractButton *> &offerButtons() const { return m_offers; }
    [[nodiscard]] const QList<QWidget *> &extraControls() const { return m_extras; }

private:
    Props m_props;
    KitMenuList *m_list = nullptr;
    QList<QAbstractButton *> m_offers;
    QList<QWidget *> m_extras;
};

} // namespace quenby
