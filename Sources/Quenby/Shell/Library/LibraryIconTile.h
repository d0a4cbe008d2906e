#pragma once

#include <QString>
#include <QWidget>

namespace quenby {

class LetterTile;

// The tile of an item that names an icon (the user tile of the credential inspector). No
// image is fetched: it shows the letter tile of its key, so it has no loading or failure
// state, and the icon name changes nothing that is drawn.
class LibraryIconTile final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        QString icon;
        QString key;
        qreal size = 32;
    };

    explicit LibraryIconTile(Props props, QWidget *parent = nullptr);

    [[nodiscard]] LetterTile *tile() const { return m_tile; }

private:
    LetterTile *m_tile = nullptr;
};

} // namespace quenby
