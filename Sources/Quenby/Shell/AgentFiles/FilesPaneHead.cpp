#include "Shell/AgentFiles/FilesPaneHead.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Files/FilesWords.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitIcon.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitRule.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Kit/Skeleton.h"

#include <QBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

FilesPaneHead::FilesPaneHead(Props props, QWidget *extra, QWidget *parent)
    : QWidget(parent)
    , m_extra(extra)
{
    KitIdentity::setIdentifier(*this, u"files-pane-head"_s);
    using namespace KitLayout;
    auto *icon = new KitIcon({ .glyph = KitGlyph::file, .size = iconSide });
    KitText::follow(*icon, QPalette::WindowText, &WorkspaceTheme::ink);
    m_path = KitText::label(QString(), WorkspaceFont::mono(12.5, QFont::Medium), &WorkspaceTheme::ink);
    KitIdentity::setIdentifier(*m_path, u"files-pane-path"_s);
    m_meta = KitText::label(QString(), WorkspaceFont::font(12), &WorkspaceTheme::text3);
    KitIdentity::setIdentifier(*m_meta, u"files-pane-meta"_s);
    m_download = new KitButton({ .title = FilesWords::download.toString(),
        .glyph = KitGlyph::download,
        .style = KitButton::Style::outline,
        .size = KitButton::Size::sm,
        .look = std::nullopt,
        .wide = false,
        .action =
            [this] {
                if (m_props.download)
                    m_props.download();
            },
        .symbol = std::nullopt });
    KitIdentity::set(*m_download, u"files-pane-download"_s, FilesWords::download.toString());

    m_row = new QWidget;
    m_row->setMinimumHeight(minimumRowHeight);
    auto *line = Row({ Aligned { icon, Qt::AlignVCenter }, Aligned { m_path, Qt::AlignVCenter },
                         Aligned { m_meta, Qt::AlignVCenter }, Space { spacing + leastGap }, Stretch {} },
        spacing, QMargins(sidePadding, 0, sidePadding, 0))
                     .attachTo(m_row);
    if (m_extra) {
        // It keeps the size it asks for, never stretched or wrapped.
        m_extra->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        line->addWidget(m_extra, 0, Qt::AlignVCenter);
    }
    line->addWidget(m_download, 0, Qt::AlignVCenter);
    Column({ m_row, new KitRule({ .dashed = true, .strong = false, .vertical = false }) }).attachTo(this);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setProps(std::move(props));
}

void FilesPaneHead::setProps(Props props)
{
    m_props = std::move(props);
    KitIdentity::setLabel(*m_path, m_props.path);
    KitIdentity::setLabel(*m_meta, m_props.meta);
    m_meta->setVisible(!m_props.meta.isEmpty());
    m_download->setVisible(m_props.canDownload);
    elidePath();
}

QSize FilesPaneHead::minimumSizeHint() const
{
    return QSize(2 * sidePadding + iconSide, QWidget::minimumSizeHint().height());
}

void FilesPaneHead::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    elidePath();
}

void FilesPaneHead::elidePath()
{
    // The controls keep their room. Of what is left, the path and the facts take what they
    // need; when that is too much, the front of the path gives way first, down to its file's
    // own name, and then the end of the facts.
    // A control set to a fixed width asks for that, whatever its hint.
    const auto wanted
        = [](const QWidget &control) { return std::max(control.sizeHint().width(), control.minimumWidth()); };
    int controls = 0;
    if (m_extra)
        controls += wanted(*m_extra) + spacing;
    if (!m_download->isHidden())
        controls += wanted(*m_download) + spacing;
    const bool facts = !m_props.meta.isEmpty();
    const QFontMetrics pathMetrics = m_path->fontMetrics();
    const QFontMetrics metaMetrics = m_meta->fontMetrics();
    // A path cut to nothing still shows that it was cut.
    const int leastPath = m_props.path.isEmpty() ? 0 : pathMetrics.horizontalAdvance(u"…"_s) + 1;
    const int fixed = 2 * sidePadding + iconSide + spacing + leastGap + spacing + controls + (facts ? spacing : 0);
    // Narrower than the controls need, the row keeps its width and runs past the pane's edge,
    // which cuts it off, rather than squeeze a control below its own size.
    m_row->setMinimumWidth(fixed + leastPath);
    const int room = std::max(width() - fixed, leastPath);

    const int pathFull = pathMetrics.horizontalAdvance(m_props.path) + 1;
    const int metaFull = facts ? metaMetrics.horizontalAdvance(m_props.meta) + 1 : 0;
    int pathWidth = pathFull;
    int metaWidth = metaFull;
    if (pathFull + metaFull > room) {
        const qsizetype slash = m_props.path.lastIndexOf(u'/');
        const QString name = slash < 0 ? m_props.path : u"…"_s + m_props.path.sliced(slash);
        const int nameWidth = std::min(pathFull, pathMetrics.horizontalAdvance(name) + 1);
        pathWidth = std::min(room, std::max(nameWidth, room - metaFull));
        metaWidth = std::max(0, room - pathWidth);
    }
    m_path->setFixedWidth(pathWidth);
    m_path->setText(pathMetrics.elidedText(m_props.path, Qt::ElideLeft, pathWidth));
    m_meta->setFixedWidth(metaWidth);
    m_meta->setText(metaMetrics.elidedText(m_props.meta, Qt::ElideRight, metaWidth));
}

void FilesPaneHead::replaceContent(QWidget &pane, QWidget *&content, QWidget *made, const QString &identifier)
{
    if (content) {
        content->hide();
        content->deleteLater();
        content = nullptr;
    }
    auto *column = static_cast<QBoxLayout *>(pane.layout());
    // The stretch after the head gives way to the content.
    if (QLayoutItem *last = column->itemAt(column->count() - 1); last && last->spacerItem())
        delete column->takeAt(column->count() - 1);
    if (!made) {
        column->addStretch();
        return;
    }
    content = made;
    if (content->objectName().isEmpty())
        KitIdentity::setIdentifier(*content, identifier);
    column->addWidget(content, 1);
}

QWidget *FilesPaneHead::loadingBars(std::span<const int> widths)
{
    auto *bars = new QWidget;
    auto *column = new QVBoxLayout(bars);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(10);
    for (const int width : widths)
        column->addWidget(new Skeleton({ .width = width, .height = 10 }), 0, Qt::AlignLeft);
    column->addStretch();
    return bars;
}

} // namespace quenby
