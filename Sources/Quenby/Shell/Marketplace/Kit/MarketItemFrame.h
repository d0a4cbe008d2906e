#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QScrollArea;
class QVBoxLayout;

namespace quenby {

class ItemCrumb;

// The frame of a storefront's item page (a connection's, a skill's): the crumb trail with its
// way back, then in one scrolling column the header and, below it, the main column beside the
// side column of a fixed width; and the question asked before the item is removed. The page
// makes each part and hands it in whole; the frame lays it in and lets the one before go.
class MarketItemFrame final
{
public:
    struct Props
    {
        QStringList trail;
        std::function<void()> back;
        int sideWidth = 0;
        int columnSpacing = 0;
        // The page's bar: one that always stands keeps the columns as wide whether the page
        // scrolls or not.
        Qt::ScrollBarPolicy scrollBar = Qt::ScrollBarAsNeeded;
    };

    // The question before a removal, in the page's words.
    struct Removal
    {
        QString name;
        QString noun;
        QString message;
        QString verb;
        std::function<void()> cancel;
        std::function<void()> confirm;
        // Names the dialog for tests and checks; none leaves it unnamed.
        QString identifier;
    };

    // Lays the frame into `page`, which it fills.
    MarketItemFrame(QWidget &page, Props props);
    MarketItemFrame(const MarketItemFrame &) = delete;
    MarketItemFrame &operator=(const MarketItemFrame &) = delete;

    // The crumb shows `trail`, made again only when it changed.
    void showTrail(const QStringList &trail);
    void setHeader(QWidget *made);
    void setSide(QWidget *made);
    void setMain(QWidget *made);
    // Asks the question while `asking`, made from `removal` when it first shows; takes it away
    // otherwise.
    void drawRemoval(bool asking, const std::function<Removal()> &removal);
    // Lays the question over the whole page again, after the page changed its size.
    void cover();

    [[nodiscard]] ItemCrumb *crumb() const { return m_crumb; }
    [[nodiscard]] QWidget *header() const { return m_header; }
    [[nodiscard]] QWidget *sideColumn() const { return m_side; }
    [[nodiscard]] QWidget *mainColumn() const { return m_main; }
    // What holds the side column at its width, and the column's slot in it.
    [[nodiscard]] QWidget *sideHolder() const { return m_sideHolder; }
    [[nodiscard]] QVBoxLayout *sideSlot() const { return m_sideSlot; }

private:
    QWidget &m_page;
    QScrollArea *m_scroll = nullptr;
    ItemCrumb *m_crumb = nullptr;
    QVBoxLayout *m_headerSlot = nullptr;
    QVBoxLayout *m_sideSlot = nullptr;
    QVBoxLayout *m_mainSlot = nullptr;
    QWidget *m_sideHolder = nullptr;
    QWidget *m_header = nullptr;
    QWidget *m_side = nullptr;
    QWidget *m_main = nullptr;
    QWidget *m_dialog = nullptr;
};

} // namespace quenby
