#pragma once

#include <QRectF>
#include <QString>
#include <QWidget>

namespace quenby {

class CornerPanel;

// The framed row each agent banner is drawn in: a corner panel holding, 12 points in from
// every edge, the banner's symbol in coral ink in a column 18 points wide and, 10 points on,
// the banner's content taking the rest of the width. The row is aligned to the top, so the
// symbol stays beside the first line however far the content runs.
class BannerFrame final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        // A SymbolImage name.
        QString symbol;
        // The frame takes it as its own; a new content replaces (and deletes) the old one.
        QWidget *content = nullptr;
    };

    static constexpr int margin = 12;
    static constexpr int gap = 10;
    static constexpr int symbolColumn = 18;
    // The symbol is sized as a symbol set in the text face at this size.
    static constexpr qreal symbolPoints = 13;

    explicit BannerFrame(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);
    [[nodiscard]] QWidget *content() const { return m_props.content; }

    // Where the symbol is drawn, in the frame's coordinates.
    [[nodiscard]] QRectF symbolRect() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The symbol's square in the row's coordinates.
    [[nodiscard]] QRectF symbolInRow() const;

    Props m_props;
    CornerPanel *m_panel = nullptr;
    QWidget *m_row = nullptr;
};

} // namespace quenby
