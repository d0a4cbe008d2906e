#pragma once

#include "Library/Marketplace.h"
#include "Platform/PlatformAgent.h"
#include "Platform/PlatformDocument.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;
class QVBoxLayout;

namespace quenby {

class KitWrapText;

// The account's profiles, each a row with a tick box that says whether the profile uses an
// item (a skill or a connection), its name on one line and how many of its agents run. The
// ticked set belongs to the page: the list shows the set it was last given, and a click on a
// row writes the set with that one profile flipped through `changed`, once per click, and
// shows it at once, without waiting for the page's answer. Ids in the set that no row shows
// stay in it. The list never looks busy: rows take clicks while the page saves.
//
// Rows are buttons ("use-it-in-row-" and the profile id) that read as checked and selected
// while ticked; the tick box is painted, so it stays out of the accessibility tree. Rows are
// kept by profile id: new props redraw only the rows whose name, count or tick changed.
class UseItIn final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        QList<PlatformDocument> profiles;
        // Only their profiles and states matter: each row counts its live agents.
        QList<PlatformAgent> agents;
        // Ids of the profiles that use the item.
        QSet<QString> ticked;
        // A sentence under the rows; never shown without profiles.
        std::optional<QString> note;
    };

    static constexpr int spacing = 10;
    static constexpr qreal boxSize = 17;

    // The ticked profiles, in the order of `profiles`, by name with their live agents: what
    // an add line words. Ids that match no profile are left out.
    [[nodiscard]] static QList<Marketplace::AddTarget> ticked(
        const QSet<QString> &set, const QList<PlatformDocument> &profiles, const QList<PlatformAgent> &agents);
    // "base" for a profile without a runtime that no live agent builds on, else "1 agent" or
    // "n agents": the agents that have not ended with the profile in their chain of
    // `profiles`, the one count of the agents a profile applies to.
    [[nodiscard]] static QString count(
        const PlatformDocument &profile, const QList<PlatformAgent> &agents, const QList<PlatformDocument> &profiles);

    // A list named `identifier` that shows the set a click makes at once and then hands it to
    // `changed`, for as long as `receiver` lives: the list an item page asks with.
    [[nodiscard]] static UseItIn *handingOn(const QString &identifier, Props props, const QObject *receiver,
        std::function<void(const QSet<QString> &)> changed);

    explicit UseItIn(Props props, QWidget *parent = nullptr);
    ~UseItIn() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    // The row of that profile, or null.
    [[nodiscard]] QAbstractButton *row(const QString &id) const;
    // The rows in order.
    [[nodiscard]] QList<QAbstractButton *> rows() const;
    // How many rows were drawn anew by the last setProps (made, or changed).
    [[nodiscard]] int touched() const { return m_touched; }

Q_SIGNALS:
    // The whole new set after a click on a row.
    void changed(const QSet<QString> &ticked);

private:
    class Row;

    void apply();
    void flip(const QString &id);

    Props m_props;
    QVBoxLayout *m_column = nullptr;
    KitWrapText *m_empty = nullptr;
    KitWrapText *m_note = nullptr;
    QList<Row *> m_order;
    QHash<QString, Row *> m_rows;
    int m_touched = 0;
};

} // namespace quenby
