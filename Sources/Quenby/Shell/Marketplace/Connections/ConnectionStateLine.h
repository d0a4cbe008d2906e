#pragma once

#include "Design/WorkspaceTheme.h"
#include "Library/Marketplace.h"

#include <QString>
#include <QWidget>

#include <optional>

namespace quenby {

class BusyIndicator;

// One line telling where a library connection stands: a small mark (a ring, a dot, or a
// spinner while a browser sign-in is under way), then the state's sentence and, unless
// `oneLine`, its detail under it. The mark rests on the sentence's baseline and reaches one
// point below it. Only the words reach assistive technology; the mark is decoration.
class ConnectionStateLine final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        Marketplace::ConnectionState state;
        // Named only in the waiting sentence.
        QString title;
        bool oneLine = false;
    };

    struct Mark
    {
        enum class Shape { ring, dot, spinner };
        Shape shape = Shape::dot;
        // The square the mark is centred in.
        qreal frame = 7;
        // None for the spinner, which draws in its own colour.
        std::optional<WorkspaceTheme::Token> color;
        bool operator==(const Mark &) const = default;
    };

    static constexpr qreal gap = 9;
    static constexpr qreal lineSpacing = 3;
    static constexpr qreal ringWidth = 1.2;

    explicit ConnectionStateLine(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    [[nodiscard]] static Mark mark(Marketplace::ConnectionState::Case state);
    [[nodiscard]] QString sentence() const;
    // The detail as drawn: none with `oneLine` or when the state has none.
    [[nodiscard]] std::optional<QString> detail() const;
    [[nodiscard]] WorkspaceTheme::Token sentenceColor() const;
    // The mark's square in the widget's coordinates.
    [[nodiscard]] QRectF markFrame() const;
    [[nodiscard]] BusyIndicator *spinner() const { return m_spinner; }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    [[nodiscard]] qreal markColumn() const;
    void placeSpinner();

    Props m_props;
    Marketplace::ConnectionState::Words m_words;
    BusyIndicator *m_spinner = nullptr;
};

} // namespace quenby
