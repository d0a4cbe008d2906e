#include "ShellPageStack.h"

#include "Shell/Kit/KitMotion.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QResizeEvent>
#include <QVariantAnimation>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

// The page that is leaving, as it last looked, laid over the new one and fading out: over an
// opaque page that is the same as the two crossing, without keeping the old page alive.
class LeavingPage final : public QWidget
{
public:
    LeavingPage(QPixmap picture, QWidget *parent)
        : QWidget(parent)
        , m_picture(std::move(picture))
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setObjectName(u"shell-page-leaving"_s);
    }

    void setOpacity(qreal opacity)
    {
        m_opacity = opacity;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setOpacity(m_opacity);
        painter.drawPixmap(0, 0, m_picture);
    }

private:
    QPixmap m_picture;
    qreal m_opacity = 1;
};

} // namespace

ShellPageStack::ShellPageStack(Factory make, QWidget *parent)
    : QWidget(parent)
    , m_make(std::move(make))
{
    setObjectName(u"shell-page"_s);
}

ShellPageStack::~ShellPageStack() = default;

QString ShellPageStack::identity(const AppSection &section)
{
    switch (section.page) {
    case AppSection::Page::platformAgent:
    case AppSection::Page::board:
        return section.key() + u'/' + section.id;
    case AppSection::Page::platformMerge:
        return section.key() + u'/' + section.id + u'/' + section.merge;
    default:
        return section.key();
    }
}

void ShellPageStack::show(const AppSection &section)
{
    const QString wanted = identity(section);
    if (m_shown && wanted == m_identity && m_page)
        return;
    const bool animate = m_shown && m_page && isVisible() && KitMotion::allowed();
    QPixmap leaving;
    if (animate)
        leaving = m_page->grab();
    delete m_snapshot.data();
    if (m_fade)
        m_fade->stop();
    // Where the person was typing or clicking goes with the page: the new page takes the
    // keyboard, so its own keys work at once. Hiding the old page would otherwise hand the
    // focus to the next control of the window (a title-bar button, with a focus ring).
    const QWidget *focused = QApplication::focusWidget();
    const bool focusWasHere = focused && m_page && m_page->isAncestorOf(focused);
    // A page often changes the section from one of its own controls: it goes once that
    // control's handler has returned, hidden (and so off the watch) at once.
    if (m_page) {
        if (focusWasHere)
            setFocus(Qt::OtherFocusReason);
        m_page->hide();
        m_page->deleteLater();
        m_page = nullptr;
    }

    m_identity = wanted;
    m_shown = true;
    m_page = m_make ? m_make(section) : nullptr;
    if (m_page) {
        m_page->setParent(this);
        m_page->setGeometry(rect());
        m_page->show();
        if (focusWasHere)
            m_page->setFocus(Qt::OtherFocusReason);
    }
    if (!animate)
        return;

    auto *snapshot = new LeavingPage(std::move(leaving), this);
    snapshot->setGeometry(rect());
    snapshot->show();
    snapshot->raise();
    m_snapshot = snapshot;
    auto *fade = new QVariantAnimation(this);
    fade->setDuration(fadeMs);
    fade->setEasingCurve(KitMotion::easeOut());
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    connect(fade, &QVariantAnimation::valueChanged, snapshot,
        [snapshot](const QVariant &value) { snapshot->setOpacity(value.toReal()); });
    connect(fade, &QVariantAnimation::finished, snapshot, &QObject::deleteLater);
    m_fade = fade;
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void ShellPageStack::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_page)
        m_page->setGeometry(rect());
    if (m_snapshot)
        m_snapshot->setGeometry(rect());
}

} // namespace quenby
