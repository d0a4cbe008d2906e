#pragma once

#include "Shell/Kit/KitBinding.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;
class QHBoxLayout;
class QLabel;

namespace quenby {

// The top row of a full-width page: the title in the display face, a strip of tabs over a
// value the page owns, and on the far right a slot for the page's own controls. A tab may show
// a count, an attention dot and the "SOON" tag after its title. Clicking a tab writes its value
// through the binding, also when it is the one already chosen. Tabs are told apart by position.
class PageHead final : public QWidget
{
    Q_OBJECT

public:
    struct Tab
    {
        QVariant value;
        QString title;
        std::optional<int> count;
        bool dot = false;
        bool soon = false;
        QString id;
    };

    struct Props
    {
        QString title;
        QList<Tab> tabs;
        KitBinding<QVariant> selection;
        // Makes the controls of the trailing slot, left to right; called on every `setProps`.
        std::function<QList<QWidget *>(QWidget *parent)> trailing;
    };

    static constexpr int spacing = 22;
    static constexpr int tabSpacing = 20;
    static constexpr int trailingSpacing = 8;
    static constexpr int minimumGap = 12;
    static constexpr int minimumRowHeight = 44;
    static constexpr QMargins margins { 32, 20, 32, 0 };

    explicit PageHead(Props props, QWidget *parent = nullptr);
    ~PageHead() override;

    void setProps(Props props);
    [[nodiscard]] const Props &props() const { return m_props; }
    // Takes new readings of the tabs (their counts and dots, say) into the tabs shown, each
    // drawn again only where it reads differently; the title and the trailing controls stay.
    // Another number of tabs makes the head again, as `setProps` does.
    void setTabs(QList<Tab> tabs);
    // Draws the bound value anew; the page calls this when the value changed elsewhere.
    void refresh();

    [[nodiscard]] QAbstractButton *button(qsizetype index) const;
    [[nodiscard]] qsizetype count() const { return m_buttons.size(); }
    [[nodiscard]] QLabel *titleLabel() const { return m_title; }
    // The holder of the trailing controls.
    [[nodiscard]] QWidget *trailingSlot() const { return m_trailing; }

    // What a tab shows and says: its title, then its count in plain digits when it has one.
    [[nodiscard]] static QString spokenText(const Tab &tab);

private:
    void pick(qsizetype index);

    Props m_props;
    QLabel *m_title = nullptr;
    QWidget *m_strip = nullptr;
    QHBoxLayout *m_stripRow = nullptr;
    QWidget *m_trailing = nullptr;
    QHBoxLayout *m_trailingRow = nullptr;
    QList<QAbstractButton *> m_buttons;
};

} // namespace quenby
