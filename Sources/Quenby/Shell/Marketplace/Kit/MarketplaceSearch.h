#pragma once

#include "Shell/Kit/KitBinding.h"
#include "Shell/Kit/KitGlyph.h"

#include <QString>
#include <QWidget>

class QAbstractButton;
class QLineEdit;

namespace quenby {

// The shared search field of the marketplace and library pages: a glyph, a plain one-line
// field that writes every keystroke to `text` at once, and, while it holds text, a clear
// button that empties it, on a 36-point capsule well.
class MarketplaceSearch final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        QString prompt;
        KitBinding<QString> text;
        KitGlyph glyph = KitGlyph::search;
    };

    static constexpr int height = 36;
    static constexpr int sidePadding = 14;
    static constexpr int spacing = 9;
    static constexpr int glyphSize = 15;
    static constexpr int clearGlyphSize = 11;

    explicit MarketplaceSearch(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);
    // Reads `text` again after the page changed it by other means.
    void refresh();

    [[nodiscard]] QLineEdit *editor() const { return m_editor; }
    [[nodiscard]] QAbstractButton *clearButton() const { return m_clear; }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void showText(const QString &text);

    Props m_props;
    QLineEdit *m_editor = nullptr;
    QAbstractButton *m_clear = nullptr;
};

} // namespace quenby
