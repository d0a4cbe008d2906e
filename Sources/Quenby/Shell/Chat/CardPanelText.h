#pragma once

#include "Shell/Chat/ChatStyledText.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <memory>

class QTextLayout;

namespace quenby {

// A card's words from plain-text runs (a semibold name, then a sentence in a quieter colour)
// that wrap over at most `lines` lines; what does not fit is cut at the tail of the last line
// with "…". Never read as markup. Colours are resolved when it paints. Read out as one static
// text holding all the words, cut or not.
class CardPanelText final : public QWidget
{
    Q_OBJECT

public:
    using Run = ChatStyledText::Run;

    struct Props
    {
        QList<Run> runs;
        int lines = 1;

        friend bool operator==(const Props &, const Props &) = default;
    };

    explicit CardPanelText(Props props, QWidget *parent = nullptr);
    ~CardPanelText() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    // The runs joined.
    [[nodiscard]] QString text() const;
    // What is drawn at the present width, line by line.
    [[nodiscard]] QStringList shownLines() const;
    // Whether words were left out at the present width.
    [[nodiscard]] bool cut() const;
    // The height of the words at `width` within `lines` lines.
    [[nodiscard]] int heightFor(int width, int lines) const;

    [[nodiscard]] bool hasHeightForWidth() const override;
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Laid;
    [[nodiscard]] const Laid &laidOut(int width) const;
    [[nodiscard]] int lineHeight() const;

    Props m_props;
    bool m_set = false;
    mutable std::unique_ptr<Laid> m_laid;
};

} // namespace quenby
