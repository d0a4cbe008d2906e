#include "Settings/SettingsView.h"

#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitScroll.h"
#include "Updates/AppUpdater.h"
#include "Updates/UpdatesSettingsView.h"
#include "WorkspaceFont.h"
#include "WorkspaceTheme.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

constexpr int narrowInset = 16;
constexpr int wideInset = 32;
constexpr int columnInset = 6;
constexpr int tabHeight = 30;
constexpr int tabPadding = 13;
constexpr int tabMargin = 8;

} // namespace

// One tab of the head: its title (and the number of updates waiting on the Updates tab) in
// a capsule that fills while selected or under the pointer.
class SettingsTabButton final : public QAbstractButton
{
public:
    SettingsTabButton(SettingsTab tab, QWidget *parent)
        : QAbstractButton(parent)
        , m_tab(tab)
    {
        setObjectName(u"settings-tab-"_s + SettingsTabs::title(tab));
        setAccessibleName(SettingsTabs::title(tab));
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
    }

    [[nodiscard]] SettingsTab tab() const { return m_tab; }

    void setCount(std::optional<int> count)
    {
        if (count == m_count)
            return;
        m_count = count;
        updateGeometry();
        update();
    }

    [[nodiscard]] QSize sizeHint() const override
    {
        int width = QFontMetrics(titleFont()).horizontalAdvance(SettingsTabs::title(m_tab)) + 2 * tabPadding;
        if (m_count)
            width += 7 + countWidth();
        return { width, tabHeight + 2 * tabMargin };
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF capsule(0, tabMargin, width(), tabHeight);
        const bool hovered = underMouse();
        if (isChecked() || hovered) {
            QPainterPath path;
            path.addRoundedRect(capsule, tabHeight / 2.0, tabHeight / 2.0);
            painter.fillPath(path, isChecked() ? WorkspaceTheme::selected() : WorkspaceTheme::hover());
        }
        painter.setFont(titleFont());
        painter.setPen(isChecked() || hovered ? WorkspaceTheme::ink() : WorkspaceTheme::secondary());
        const QString title = SettingsTabs::title(m_tab);
        const int titleWidth = painter.fontMetrics().horizontalAdvance(title);
        painter.drawText(QRectF(tabPadding, capsule.top(), titleWidth, tabHeight), Qt::AlignVCenter, title);
        if (m_count) {
            const QRectF badge(tabPadding + titleWidth + 7, capsule.center().y() - 8, countWidth(), 16);
            QPainterPath pill;
            pill.addRoundedRect(badge, 8, 8);
            painter.fillPath(pill, WorkspaceTheme::coral());
            painter.setPen(WorkspaceTheme::onGlow());
            painter.setFont(WorkspaceFont::font(10.5, QFont::DemiBold));
            painter.drawText(badge, Qt::AlignCenter, QString::number(*m_count));
        }
    }

private:
    [[nodiscard]] QFont titleFont() const
    {
        return WorkspaceFont::font(13.5, isChecked() ? QFont::Medium : QFont::Normal);
    }
    [[nodiscard]] int countWidth() const
    {
        return std::max(16,
            QFontMetrics(WorkspaceFont::font(10.5, QFont::DemiBold)).horizontalAdvance(QString::number(*m_count)) + 10);
    }

    SettingsTab m_tab;
    std::optional<int> m_count;
};

SettingsView::SettingsView(AppUpdater *updates, QWidget *parent)
    : QWidget(parent)
    , m_updates(updates)
{
    setObjectName(u"settings-view"_s);
    setFont(WorkspaceFont::font(13));

    m_head = new QWidget(this);
    auto *headColumn = new QVBoxLayout(m_head);
    headColumn->setSpacing(4);
    auto *title = new QLabel(u"Settings"_s, m_head);
    title->setObjectName(u"settings-title"_s);
    QFont titleFont = WorkspaceFont::font(30, QFont::Medium);
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.3);
    title->setFont(titleFont);
    QPalette palette = title->palette();
    palette.setColor(QPalette::WindowText, WorkspaceTheme::ink());
    title->setPalette(palette);
    m_back = new KitButton({ .title = u"Back"_s,
                               .style = KitButton::Style::ghost,
                               .size = KitButton::Size::sm,
                               .action =
                                   [this] {
                                       if (m_backAction)
                                           m_backAction();
                                   } },
        m_head);
    m_back->setObjectName(u"settings-back"_s);
    m_back->hide();
    headColumn->addSpacing(18);
    headColumn->addWidget(m_back, 0, Qt::AlignLeft);
    headColumn->addWidget(title);
    m_headRow = new QHBoxLayout;
    m_headRow->setSpacing(2);
    headColumn->addLayout(m_headRow);
    for (const SettingsTab tab : tabs()) {
        auto *button = new SettingsTabButton(tab, m_head);
        connect(button, &QAbstractButton::clicked, this, [this, tab] { setTab(tab); });
        m_headRow->addWidget(button);
        m_buttons.append(button);
    }
    m_headRow->addStretch();

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(u"settings-page-scroll"_s);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    auto *area = new QWidget;
    area->setAutoFillBackground(false);
    m_pageRow = new QHBoxLayout(area);
    m_column = new QWidget(area);
    m_column->setMaximumWidth(columnWidth);
    auto *columnLayout = new QVBoxLayout(m_column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    if (m_updates) {
        m_updatesPage = new UpdatesSettingsView(*m_updates, m_column);
        columnLayout->addWidget(m_updatesPage);
        connect(m_updates, &AppUpdater::availableVersionChanged, this, &SettingsView::refreshTabs);
    }
    columnLayout->addStretch();
    m_pageRow->addStretch();
    m_pageRow->addWidget(m_column, 1);
    m_pageRow->addStretch();
    m_scroll->setWidget(area);
    KitScroll::showThrough(*m_scroll);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addWidget(m_head);
    root->addWidget(m_scroll, 1);
    applyWidth(width());
    refreshTabs();
}

SettingsView::~SettingsView() = default;

QList<SettingsTab> SettingsView::tabs() const
{
    QList<SettingsTab> shown;
    if (m_updates)
        shown.append(SettingsTab::updates);
    return shown;
}

void SettingsView::setTab(SettingsTab tab)
{
    if (tab == m_tab || !tabs().contains(tab))
        return;
    m_tab = tab;
    m_scroll->verticalScrollBar()->setValue(0);
    refreshTabs();
    Q_EMIT tabChanged(tab);
}

void SettingsView::setBackAction(std::function<void()> back)
{
    m_backAction = std::move(back);
    m_back->setVisible(bool(m_backAction));
}

QWidget *SettingsView::page() const
{
    return m_tab == SettingsTab::updates ? m_updatesPage : nullptr;
}

int SettingsView::neededWidth(bool compact) const
{
    QWidget *shown = page();
    if (shown == nullptr)
        return 0;
    const bool was = m_updatesPage->compact();
    m_updatesPage->setCompact(compact);
    const int width = shown->minimumSizeHint().width();
    m_updatesPage->setCompact(was);
    return width + 2 * (compact ? narrowInset : wideInset);
}

void SettingsView::refreshTabs()
{
    for (SettingsTabButton *button : std::as_const(m_buttons)) {
        button->setChecked(button->tab() == m_tab);
        if (button->tab() == SettingsTab::updates)
            button->setCount(m_updates && m_updates->availableVersion() ? std::optional<int>(1) : std::nullopt);
    }
}

void SettingsView::applyWidth(int width)
{
    m_compact = width < compactBelow;
    const int inset = m_compact ? narrowInset : wideInset;
    // The head's column lines up with the page's: both are at most 760 points and centred.
    const int spare = std::max(0, width - 2 * inset - columnWidth) / 2;
    m_head->layout()->setContentsMargins(inset + spare + columnInset, 0, inset + spare + columnInset, 0);
    m_pageRow->setContentsMargins(inset, 6, inset, 28);
    if (m_updatesPage)
        m_updatesPage->setCompact(m_compact);
}

void SettingsView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), WorkspaceTheme::background());
}

void SettingsView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    applyWidth(width());
}

} // namespace quenby
