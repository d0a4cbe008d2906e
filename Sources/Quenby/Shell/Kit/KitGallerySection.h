#pragma once

#include <QString>
#include <QWidget>

#include <functional>

namespace quenby {

// One numbered section of the kit gallery: a dashed strong rule, the number in the accent
// colour beside the title, then the section's content. The shared captions of every section
// are made here too, so each section writes its pieces under the same small labels.
class KitGallerySection final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        QString number; // two digits, "01"
        QString title;
        // Builds the content when the section is made; the section owns what it gives.
        std::function<QWidget *()> content;
    };

    explicit KitGallerySection(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const QString &number() const { return m_number; }
    [[nodiscard]] const QString &title() const { return m_title; }
    // The content the section was built with (null when it was given none).
    [[nodiscard]] QWidget *content() const { return m_content; }

    // A small caption in the label colour; an all-capital text shows in label form.
    [[nodiscard]] static QWidget *caption(const QString &text);
    // `content` under the caption of `text`, 8 points apart; the column owns it. Without an
    // alignment the content takes the column's whole width. A caption wider than
    // `captionWidth`, when one is given, wraps within it, so a long caption over a small piece
    // does not push a full row past the page.
    [[nodiscard]] static QWidget *labeled(const QString &text, QWidget *content,
        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop, int captionWidth = 0);

private:
    QString m_number;
    QString m_title;
    QWidget *m_content = nullptr;
};

} // namespace quenby
