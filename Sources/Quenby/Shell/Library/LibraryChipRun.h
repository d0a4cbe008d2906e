#pragma once

#include "Library/LibraryViews.h"

#include <QWidget>

namespace quenby {

// A one-line run of small name chips followed by the count of names left out ("+12"). It
// keeps to the width it is given: chips that do not fit are not drawn.
class LibraryChipRun final : public QWidget
{
    Q_OBJECT

public:
    static constexpr qreal chipHeight = 21;
    static constexpr qreal chipPadding = 7;
    static constexpr qreal chipRadius = 8;
    static constexpr qreal gap = 4;

    explicit LibraryChipRun(LibraryViews::Chips chips, QWidget *parent = nullptr);

    [[nodiscard]] const LibraryViews::Chips &chips() const { return m_chips; }
    void setChips(LibraryViews::Chips chips);
    // Every text it draws, in order: the chips, then the remainder when there is one.
    [[nodiscard]] QStringList shownTexts() const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    LibraryViews::Chips m_chips;
};

} // namespace quenby
