/*
 * Hosts one real page at a time in a fully transparent window and turns the event loop by hand, so
 * that a check written as straight-line code can let timers and posted keys run between its steps.
 */
#include "Shell/Marketplace/Renders/MarketCheckWindow.h"

#include "Renders/EventPump.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QVBoxLayout>
#include <QWidget>

using namespace std::chrono_literals;

namespace quenby {

MarketCheckWindow::MarketCheckWindow(QSize size)
    : m_window(std::make_unique<QWidget>())
{
    m_window->setGeometry(0, 0, size.width(), size.height());
    // Never seen: the pages are driven, not looked at.
    m_window->setWindowOpacity(0);
    auto *column = new QVBoxLayout(m_window.get());
    column->setContentsMargins(0, 0, 0, 0);
    m_window->show();
}

MarketCheckWindow::~MarketCheckWindow() = default;

void MarketCheckWindow::show(QWidget *page)
{
    // The old page goes before the new one enters the layout, so a pointer kept into it, such as
    // its search field, dangles after this call.
    delete m_page;
    m_page = page;
    m_window->layout()->addWidget(page);
    page->show();
}

QWidget &MarketCheckWindow::content() const
{
    return m_page ? *m_page : *m_window;
}

void MarketCheckWindow::activate()
{
    m_window->activateWindow();
    QApplication::setActiveWindow(m_window.get());
}

void MarketCheckWindow::pump(std::chrono::nanoseconds span)
{
    EventPump::pumpFor(span, 5ms, 2ms);
}

bool MarketCheckWindow::waitFor(
    const std::function<bool()> &holds, std::chrono::milliseconds timeout, std::chrono::milliseconds slice)
{
    QElapsedTimer clock;
    clock.start();
    while (!holds() && clock.elapsed() < timeout.count())
        pump(slice);
    // Asked once more after the loop, so a condition that came true in the last slice still
    // counts.
    return holds();
}

} // namespace quenby
