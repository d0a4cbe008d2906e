#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

namespace quenby {

class PreviewPage;

// A host of a preview's one web view. The page view may make several hosts of the same web
// view over time, more than one at once; the web view is inside at most one of them, so the
// newest host takes it when made, and a host leaving its window hands it to the newest other
// host of the same web view that is still shown. The page, its history and its scroll
// position survive every move.
//
// A host that goes while holding the web view gives the widget back to the page (or to another
// shown host) instead of taking it down with itself. Main thread only.
class PreviewWebBox final : public QWidget
{
    Q_OBJECT

public:
    PreviewWebBox(PreviewPage *web, double zoom, QWidget *parent = nullptr);
    ~PreviewWebBox() override;

    [[nodiscard]] PreviewPage *web() const { return m_web; }
    [[nodiscard]] double zoom() const { return m_zoom; }
    // Applied now when this host holds the web view, else when it next takes it.
    void setZoom(double zoom);
    // Whether the web view is inside this host.
    [[nodiscard]] bool holds() const;

    // Every host made so far that still exists, oldest first.
    [[nodiscard]] static QList<PreviewWebBox *> boxes();

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    void take();
    void movedToWindow();
    void leftWindow();
    [[nodiscard]] bool shown() const;
    [[nodiscard]] PreviewWebBox *newestOtherShown() const;

    QPointer<PreviewPage> m_web;
    double m_zoom;
    bool m_wasShown = false;
};

} // namespace quenby
