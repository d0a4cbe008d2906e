#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <memory>

namespace quenby {

class MarketItemFrame;

// What the item pages of both storefronts (a connection's, a skill's) are alike: the frame
// they lay their parts into, the reading started the first time the page shows, and the
// question that covers the whole page whatever its size. Each page keeps its item, its state,
// its parts and its words.
class MarketItemPage : public QWidget
{
    Q_OBJECT

public:
    static constexpr int sideWidth = 360;
    static constexpr int columnSpacing = 36;

    ~MarketItemPage() override;

    // Reads what the page shows; started by the page when it is first shown.
    virtual QCoro::Task<void> load() = 0;

    // ---- Parts, for tests -------------------------------------------------------------------
    [[nodiscard]] QWidget *sideColumn() const;
    [[nodiscard]] QWidget *mainColumn() const;

protected:
    // `identifier` names the page for tests and checks.
    MarketItemPage(const QString &identifier, QWidget *parent);

    // Lays the page's frame, the crumb showing `trail` and leading `back`; made once, by the
    // page's constructor, when the trail can be read.
    void makeFrame(QStringList trail, std::function<void()> back, Qt::ScrollBarPolicy scrollBar);
    [[nodiscard]] MarketItemFrame &frame() const { return *m_frame; }

    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    std::unique_ptr<MarketItemFrame> m_frame;
    bool m_loaded = false;
};

} // namespace quenby
