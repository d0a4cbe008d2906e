#pragma once

#include "Support/ShownName.h"

#include <QFont>
#include <QWidget>

#include <functional>
#include <optional>

namespace quenby {

// One line of text shortened with an ellipsis where `truncation` says once it runs out of
// room. It shows the text as TextRules::shownName does (line breaks and tabs run on as
// spaces, direction controls dropped), so a name from elsewhere never draws over the row
// below. It narrows with the room its container gives it (its minimum width is 0) and reads
// as static text. The colour is a token, resolved when it paints.
class LibraryLine : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        QString text;
        QFont font;
        std::function<QColor()> color;
        Qt::TextElideMode truncation = Qt::ElideRight;
    };

    explicit LibraryLine(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);
    void setText(const QString &text);

    // The text as drawn at the present width.
    [[nodiscard]] QString shownText() const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Props m_props;
    ShownName m_line;
    // Measured once per props (and the elided text once per width): a list of thousands of
    // lines asks at every layout and paint.
    mutable std::optional<QSize> m_natural;
    mutable QString m_shown;
    mutable int m_shownWidth = -1;
};

} // namespace quenby
