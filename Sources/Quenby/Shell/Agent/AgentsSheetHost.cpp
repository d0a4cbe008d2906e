#include "Shell/Agent/AgentsSheetHost.h"

#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/KitScrim.h"

#include <QEvent>
#include <QLayout>

#include <algorithm>
#include <cmath>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

AgentsSheetHost::AgentsSheetHost(QWidget &host, Props props)
    : QWidget(&host)
    , m_host(&host)
{
    setObjectName(u"agents-sheet"_s);
    m_scrim = new KitScrim(this);
    host.installEventFilter(this);
    hide();
    setProps(std::move(props));
}

AgentsSheetHost::~AgentsSheetHost()
{
    if (m_host)
        m_host->removeEventFilter(this);
}

AgentsSheetHost *AgentsSheetHost::agentsSheet(
    QWidget &host, bool shown, qreal top, bool centred, std::function<QWidget *()> sheet)
{
    return new AgentsSheetHost(host, { .shown = shown, .top = top, .centred = centred, .sheet = std::move(sheet) });
}

void AgentsSheetHost::setProps(Props props)
{
    const bool wasShown = m_props.shown;
    m_props = std::move(props);
    if (m_props.shown && (!wasShown || !m_sheet)) {
        if (!wasShown && m_host) {
            QWidget *focused = m_host->window()->focusWidget();
            m_focusBefore = focused && !isAncestorOf(focused) ? focused : nullptr;
        }
        if (m_props.sheet) {
            m_sheet = m_props.sheet();
            if (m_sheet)
                m_sheet->setParent(this);
        }
        setGeometry(m_host ? m_host->rect() : QRect());
        place();
        raise();
        show();
        // A dialog built on the kit's modal takes the focus itself once shown, so its Escape
        // answers at once.
        if (m_sheet)
            m_sheet->show();
    } else if (!m_props.shown && wasShown) {
        // Hiding the dialog that holds the focus hands it to the next control in the window's
        // chain (the top bar's first button): it goes back to where it was instead, when that
        // is still there to take it.
        QWidget *focused = m_host ? m_host->window()->focusWidget() : nullptr;
        const bool focusInside = !focused || isAncestorOf(focused);
        hide();
        if (m_sheet) {
            // It may be the dialog whose answer asked for this: it goes once that returns.
            m_sheet->hide();
            m_sheet->deleteLater();
            m_sheet = nullptr;
        }
        const QPointer<QWidget> before = std::exchange(m_focusBefore, nullptr);
        if (focusInside && before && before->isVisible() && before->isEnabled() && m_host
            && before->window() == m_host->window())
            before->setFocus(Qt::OtherFocusReason);
    } else {
        place();
    }
}

void AgentsSheetHost::setShown(bool shown)
{
    Props props = m_props;
    props.shown = shown;
    setProps(std::move(props));
}

QRect AgentsSheetHost::frame(const QSize &size, const QSize &wanted, qreal top, bool centred)
{
    const int above = centred ? margin : int(std::lround(top));
    const int room = std::max(size.height() - above - margin, 0);
    const int width = std::min(wanted.width(), size.width());
    const int height = std::min(wanted.height(), room);
    const int x = (size.width() - width) / 2;
    const int y = centred ? above + (room - height) / 2 : above;
    return { x, y, width, height };
}

bool AgentsSheetHost::eventFilter(QObject *watched, QEvent *event)
{
    // Shown, not visible: a sheet opened while its page is not yet on screen (a page made
    // and laid out before its window shows) must still follow the page's size, or it stays
    // at the size the page had when the sheet opened.
    if (watched == m_host && event->type() == QEvent::Resize && !isHidden())
        setGeometry(m_host->rect());
    if (watched == m_host && event->type() == QEvent::ChildAdded && !isHidden())
        raise();
    return QWidget::eventFilter(watched, event);
}

void AgentsSheetHost::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

void AgentsSheetHost::place()
{
    m_scrim->setGeometry(rect());
    if (!m_sheet)
        return;
    const QMargins band = KitOutsetItem::margins(*m_sheet);
    const QSize hint = m_sheet->sizeHint().shrunkBy(band);
    // The dialog's own height for the width it gets, never below the least it says it needs:
    // a wrapped message may need more than its hint when the page is narrow.
    const int across = std::min(hint.width(), width()) + band.left() + band.right();
    int tall = std::max(m_sheet->sizeHint().height(), m_sheet->minimumSizeHint().height());
    if (m_sheet->hasHeightForWidth())
        tall = std::max(m_sheet->heightForWidth(across), m_sheet->minimumSizeHint().height());
    const QSize wanted(hint.width(), tall - band.top() - band.bottom());
    const QRect placed = frame(size(), wanted, m_props.top, m_props.centred);
    m_sheet->setGeometry(placed.marginsAdded(band));
}

void AgentsSheetHost::placeAgain(QWidget &sheet, QLayout *frameLayout)
{
    for (QLayout *measured : { frameLayout, sheet.layout() }) {
        if (measured)
            measured->invalidate();
    }
    if (auto *host = qobject_cast<AgentsSheetHost *>(sheet.parentWidget()))
        host->setProps(host->props());
    for (QLayout *measured : { sheet.layout(), frameLayout }) {
        if (measured)
            measured->activate();
    }
}

} // namespace quenby
