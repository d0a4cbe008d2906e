#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class QLayout;

namespace quenby {

class KitScrim;

// Lays a dialog over a page (the agents page, an agent's page, a board) the way those pages
// show their end and delete dialogs: while shown, the kit's scrim over the whole page and the
// dialog on it, centred across, hanging `top` points below the page's top edge, or centred
// down the page with 16 points kept free above and below; 16 points stay free below either
// way. While not shown nothing of the page changes. The scrim does nothing when clicked: the
// dialog goes only when its host stops showing it, as a rule from the dialog's answer.
//
// A layer of the page itself (never a window), following the page's size and kept above the
// page's other children. The keyboard focus goes back to what held it before the dialog came
// once the dialog goes, rather than to the window's first control.
class AgentsSheetHost final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        bool shown = false;
        qreal top = 0;
        bool centred = false;
        // Makes the dialog each time it is shown; the layer owns it until it is hidden.
        std::function<QWidget *()> sheet;
    };

    static constexpr int margin = 16;

    // A layer over `host`, which owns it.
    AgentsSheetHost(QWidget &host, Props props);
    ~AgentsSheetHost() override;

    // The layer laid over `host`: `agentsSheet` as the pages call it.
    static AgentsSheetHost *agentsSheet(
        QWidget &host, bool shown, qreal top, bool centred, std::function<QWidget *()> sheet);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);
    void setShown(bool shown);

    // The dialog while it is shown; null otherwise.
    [[nodiscard]] QWidget *sheet() const { return m_sheet; }
    [[nodiscard]] KitScrim *scrim() const { return m_scrim; }
    // Where the dialog's frame (without its shadow band) goes in a page of `size`, for a
    // dialog whose frame would be `wanted` at its ease.
    [[nodiscard]] static QRect frame(const QSize &size, const QSize &wanted, qreal top, bool centred);

    // Places `sheet` again once its content changed height (a line came or went): its layouts
    // and its frame's (`frameLayout`, which never heard of the change) measure afresh and the
    // layer it sits in lays it out again, so its body never scrolls for want of a height the
    // page has room for. A sheet outside a layer only measures.
    static void placeAgain(QWidget &sheet, QLayout *frameLayout);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void place();

    Props m_props;
    QPointer<QWidget> m_host;
    KitScrim *m_scrim = nullptr;
    QPointer<QWidget> m_sheet;
    // What held the focus in the page's window as the dialog came.
    QPointer<QWidget> m_focusBefore;
};

} // namespace quenby
