#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class QLabel;

namespace quenby {

// A titled, bordered box that groups facts in an item's side column ("Running from this
// profile"). It takes the width offered and holds the caller's widgets under its title.
class LibraryBox final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        QString title;
        QList<QWidget *> content;
    };

    static constexpr int padding = 14;
    static constexpr qreal cornerRadius = 16;

    explicit LibraryBox(Props props, QWidget *parent = nullptr);

    [[nodiscard]] QLabel *titleLabel() const { return m_title; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_title = nullptr;
};

} // namespace quenby
