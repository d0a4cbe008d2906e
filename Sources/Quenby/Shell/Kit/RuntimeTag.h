#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <optional>

namespace quenby {

// An agent's runtime: a small square in the runtime's colour, then its name ("claude-code"
// reads "Claude Code") or the text given instead. Runtime ids are matched whole and with
// their letter case, so "Codex" is no known runtime: it gets the third text colour and
// keeps its own spelling. Assistive technology reads the name; the square is painted.
class RuntimeTag final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        QString type;
        std::optional<QString> text;
        qreal size = 12;
    };

    static constexpr qreal squareSize = 8;
    static constexpr qreal squareRadius = 2;
    static constexpr qreal spacing = 5;

    explicit RuntimeTag(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    // The colour of a runtime id: the three runtimes' own ("claude" shares Claude Code's),
    // the third text colour for any other.
    [[nodiscard]] static QColor color(const QString &type);
    // The words shown: the given text, else the runtime's display name.
    [[nodiscard]] QString label() const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    [[nodiscard]] QFont labelFont() const;

    Props m_props;
};

} // namespace quenby
