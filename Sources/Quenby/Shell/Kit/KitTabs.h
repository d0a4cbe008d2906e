#pragma once

#include "Shell/Kit/KitBinding.h"
#include "Shell/Kit/KitGlyph.h"

#include <QList>
#include <QRectF>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <memory>
#include <optional>

class QAbstractButton;
class QHBoxLayout;

namespace quenby {

class KitPill;

// A row of tabs over a value the page owns: loose in a line (`grouped` off), or packed as 36
// by 32 cells in a bordered capsule (`grouped` on). The chosen tab sits on a `selected` pill,
// which springs over to the new tab when the choice moves. Clicking a tab writes its value
// through the binding; a tab reads as selected to accessibility while it is the chosen one.
// Tabs are told apart by position.
class KitTabs final : public QWidget
{
    Q_OBJECT

public:
    struct Tab
    {
        QVariant value;
        QString title;
        std::optional<KitGlyph> glyph;
    };

    struct Props
    {
        QList<Tab> tabs;
        KitBinding<QVariant> selection;
        bool grouped = false;
    };

    static constexpr int spacing = 2;
    static constexpr int groupPadding = 3;

    explicit KitTabs(Props props, QWidget *parent = nullptr);
    ~KitTabs() override;

    void setProps(Props props);
    [[nodiscard]] const Props &props() const { return m_props; }
    // Draws the bound value anew; the page calls this when the value changed elsewhere.
    void refresh();

    // The button of the tab at `index`.
    [[nodiscard]] QAbstractButton *button(qsizetype index) const;
    [[nodiscard]] qsizetype count() const { return m_buttons.size(); }
    // The tab on now; none when the bound value matches no tab.
    [[nodiscard]] std::optional<qsizetype> onIndex() const;
    // Where the pill is drawn now (mid-slide while it moves); none without a tab on.
    [[nodiscard]] std::optional<QRectF> pillRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void pick(qsizetype index);

    Props m_props;
    QHBoxLayout *m_row = nullptr;
    QList<QAbstractButton *> m_buttons;
    std::unique_ptr<KitPill> m_pill;
};

} // namespace quenby
