#pragma once

#include "Shell/Kit/KitBinding.h"

#include <QLineEdit>

namespace quenby {

// The line an item's name is typed on: large serif text without chrome until it has the
// keyboard focus, when a surface fill and an accent border show. It writes every edit to its
// binding exactly as typed (nothing trimmed, an empty name allowed); `LibraryTitleField` puts
// it behind a `BufferedText`, which decides when the draft hears of it.
class LibraryTitleInput final : public QLineEdit
{
    Q_OBJECT

public:
    static constexpr int padX = 6;
    static constexpr int padY = 2;
    static constexpr qreal cornerRadius = 10;
    static constexpr qreal borderWidth = 1.5;
    static constexpr int maxWidth = 560;

    LibraryTitleInput(KitBinding<QString> text, const QString &placeholder, QWidget *parent = nullptr);

    // Reads the binding again (the draft changed elsewhere).
    Q_INVOKABLE void refresh();

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    KitBinding<QString> m_text;
};

} // namespace quenby
