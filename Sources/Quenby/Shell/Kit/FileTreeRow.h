#pragma once

#include "Shell/Kit/FileMark.h"
#include "Shell/Kit/KitLook.h"
#include "Support/ShownName.h"

#include <QAbstractButton>
#include <QRectF>
#include <QString>

#include <functional>
#include <optional>

namespace quenby {

// One clickable row of a file tree: disclosure chevron, change mark, kind icon and name,
// indented by depth, with the size and time columns on the right. A click anywhere on the row
// runs `action`; the caller decides whether that opens a folder or selects a file. Size and
// time come already formatted. The row names itself by the file's name; its mark, when it has
// one, reads as "Added", "Changed" or "Deleted".
class FileTreeRow final : public QAbstractButton
{
    Q_OBJECT

public:
    struct Kind
    {
        enum class Case { folder, file, image };

        Case value = Case::file;
        // Folders only: the folder is expanded.
        bool open = false;

        [[nodiscard]] static Kind folder(bool open) { return { Case::folder, open }; }
        [[nodiscard]] static Kind file() { return { Case::file, false }; }
        [[nodiscard]] static Kind image() { return { Case::image, false }; }

        // The flag counts for folders only.
        friend bool operator==(const Kind &a, const Kind &b)
        {
            return a.value == b.value && (a.value != Case::folder || a.open == b.open);
        }
    };

    struct Props
    {
        // An agent's file name, as the text rule shows a name: one that turns its letters
        // around or breaks its line cannot pass for another.
        ShownName name;
        // 0 at the top level.
        int depth = 0;
        Kind kind;
        std::optional<FileMark::Kind> mark;
        std::optional<QString> size;
        std::optional<QString> time;
        bool selected = false;
        // The file no longer exists.
        bool gone = false;
        // Only `hover` changes this row.
        std::optional<KitLook> look;
        std::function<void()> action;
    };

    // The design's measures, in points.
    static constexpr int rowHeight = 28;
    static constexpr qreal indentStep = 16;
    static constexpr qreal leadingPadding = 10;
    static constexpr qreal trailingPadding = 10;
    static constexpr qreal columnGap = 8;
    static constexpr qreal nameGap = 7;
    static constexpr qreal disclosureSlot = 10;
    static constexpr qreal iconSize = 14;
    static constexpr qreal sizeColumn = 56;
    static constexpr qreal timeColumn = 64;
    static constexpr qreal radius = 8;
    explicit FileTreeRow(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    // Whether the pointer is over the row.
    [[nodiscard]] bool hovering() const { return m_hovering; }
    // The fill behind the row in its present state; clear when it has none.
    [[nodiscard]] QColor fill() const;

    // Where each piece sits in the row, in points; the mark's frame is absent without a mark.
    struct Frames
    {
        QRectF disclosure;
        std::optional<QRectF> mark;
        QRectF icon;
        QRectF name;
        QRectF size;
        QRectF time;
    };
    [[nodiscard]] Frames frames() const;
    // The name as it fits the width it has: shortened in the middle when too long.
    [[nodiscard]] QString shownName() const;
    // The mark's widget, when the row has a mark.
    [[nodiscard]] FileMark *markWidget() const { return m_mark; }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    [[nodiscard]] QFont nameFont() const;
    void placeMark();

    Props m_props;
    FileMark *m_mark = nullptr;
    bool m_hovering = false;
};

} // namespace quenby
