#pragma once

#include <QList>
#include <QWidget>

namespace quenby {

class KitScrim;

// The card of a small modal dialog: 440 points wide, the content padded above a footer bar
// that holds the buttons at its right end, 10 apart, on the sidebar fill under a strong line;
// on the page background with corners of 12, a full-strength outline and the dialog shadow.
// With `scrim` the modal fills all the space it is given, dimmed, the card in its centre;
// without, it is only the card (its shadow in a band around it, KitOutsetItem).
//
// Its keys are the footer's: the dialogs built on it bind Escape and Return while the focus is
// inside, and the modal takes the focus when it is shown so they answer at once.
class KitModal final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int cardWidth = 440;
    static constexpr int band = 20;
    static constexpr qreal radius = 12;

    struct Props
    {
        bool scrim = false;
    };

    KitModal(Props props, QWidget *content, const QList<QWidget *> &footer, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    // The card ("modal-card"); the scrim, when there is one, lies behind it.
    [[nodiscard]] QWidget *card() const { return m_card; }
    [[nodiscard]] KitScrim *scrim() const { return m_scrim; }
    [[nodiscard]] QWidget *footerBar() const { return m_footer; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    Props m_props;
    QWidget *m_card = nullptr;
    QWidget *m_footer = nullptr;
    KitScrim *m_scrim = nullptr;
};

} // namespace quenby
