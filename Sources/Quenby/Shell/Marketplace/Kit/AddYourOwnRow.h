#pragma once

#include "Library/LibraryViews.h"

#include <QAbstractButton>
#include <QFont>
#include <QPointer>

#include <functional>

class QMenu;
class QTextLayout;

namespace quenby {

// The last row of a library's "Your own" group ("add-your-own"): a plus in a dashed frame,
// then "Add your own" and the section's line, wrapping. In the cards layout (`boxed`) it is
// a surface box with a dashed edge; in the list it has neither fill nor visible edge. A click
// anywhere on it opens a menu of the section's own ways; a section without any gives an
// empty menu and no line.
class AddYourOwnRow final : public QAbstractButton
{
    Q_OBJECT

public:
    struct Props
    {
        LibraryViews::Section section = LibraryViews::Section::connections;
        bool boxed = false;
        std::function<void(const LibraryViews::OwnWay &)> own;
    };

    static constexpr int spacing = 14;
    static constexpr int insetX = 14;
    static constexpr int insetY = 12;
    static constexpr int iconFrame = 30;
    static constexpr qreal iconRadius = 10;
    static constexpr qreal radius = 16;

    explicit AddYourOwnRow(Props props, QWidget *parent = nullptr);
    ~AddYourOwnRow() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    // The words: "Add your own" and the section's line.
    [[nodiscard]] QString words() const;

    // The menu of own ways, built anew (owned by the row, deleted once closed).
    [[nodiscard]] QMenu *makeMenu();
    // Opens that menu below the row and returns it.
    QMenu *openMenu();
    [[nodiscard]] QMenu *menu() const;

    [[nodiscard]] bool hasHeightForWidth() const override;
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // The words laid out in `width`; gives their height.
    qreal layOut(QTextLayout &layout, qreal width) const;
    [[nodiscard]] qreal textX() const { return insetX + iconFrame + spacing; }

    Props m_props;
    QPointer<QMenu> m_menu;
    // The last height worked out, with what it was worked out from: a list of thousands asks
    // for it on every placing, and laying the words out again each time is what a keystroke
    // would feel.
    struct Measured
    {
        int width = -1;
        QString words;
        QFont font;
        int height = 0;
    };
    // Two widths: its own and its hint's, which layouts ask about in turn.
    mutable Measured m_measured[2];
};

} // namespace quenby
