#pragma once

#include <QString>
#include <QWidget>

class QLabel;

namespace quenby {

// The note in an item's side column that the item will one day be shareable in Explore:
// "Share in Explore" with its "SOON" tag, then one line on what sharing will mean for a
// `noun` ("profile", "team"), on a sunken rounded well.
class LibraryShareSoon final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        QString noun;
    };

    static constexpr int padding = 16;
    static constexpr qreal cornerRadius = 18;

    explicit LibraryShareSoon(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    // "Share in Explore" in the head.
    [[nodiscard]] QLabel *title() const { return m_title; }
    // The sentence under the head.
    [[nodiscard]] QLabel *sentence() const { return m_sentence; }

    // "Others will be able to get a copy of this <noun>. Its credentials never go with it."
    [[nodiscard]] static QString sentenceText(const QString &noun);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Props m_props;
    QLabel *m_title = nullptr;
    QLabel *m_sentence = nullptr;
};

} // namespace quenby
