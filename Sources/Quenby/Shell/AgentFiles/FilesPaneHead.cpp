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

    m_back = new KitButton({ .title = FilesWords::showFiles.toString(),
        .glyph = KitGlyph::folder,
        .style = KitButton::Style::ghost,
        .size = KitButton::Size::sm,
        .look = std::nullopt,
        .wide = false,
        .action =
            [this] {
                if (m_backAction)
                    m_backAction();
            },
        .symbol = std::nullopt });
    KitIdentity::set(*m_back, u"files-pane-back"_s, FilesWords::showFiles.toString());
    m_back->hide();

    m_row = new QWidget;
    m_row->setMinimumHeight(minimumRowHeight);
    auto *row = Row({ Aligned { m_back, Qt::AlignVCenter }, Aligned { icon, Qt::AlignVCenter },
                        Aligned { m_path, Qt::AlignVCenter },
                        Aligned { m_meta, Qt::AlignVCenter }, Space { leastGap }, Stretch {} },
        spacing, QMargins(sidePadding, 0, sidePadding, 0))
                    .attachTo(m_row);
    m_rowLayout = row;
    if (m_extra) {
        // It keeps the size it asks for, never stretched or wrapped.
        m_extra->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        row->addWidget(m_extra, 0, Qt::AlignVCenter);
    }
    row->addWidget(m_download, 0, Qt::AlignVCenter);
    // Where the controls go when the row is too narrow to show the file's name beside them:
    // a line of their own under the path.
    m_below = new QWidget;
    m_belowLayout = Row({}, spacing, QMargins(sidePadding + iconSide + spacing, 0, sidePadding, 10)).attachTo(m_below);
    m_below->hide();
    Column({ m_row, m_below, new KitRule({ .dashed = true, .strong = false, .vertical = false }) }).attachTo(this);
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

void FilesPaneHead::setBack(std::function<void()> back)
{
    m_backAction = std::move(back);
    if (m_back->isHidden() == !m_backAction)
        return;
    m_back->setVisible(bool(m_backAction));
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
    // A control wider than the pane ran past its edge and under the rule beside it.
    m_extraFits = m_extra && width() - 2 * sidePadding >= wanted(*m_extra);
    if (m_extra && m_extra->isHidden() == m_extraFits)
        m_extra->setVisible(m_extraFits);
    int controls = 0;
    if (m_extra && !m_extra->isHidden())
        controls += wanted(*m_extra) + spacing;
    // The way back to the tree leads the path's own row.
    const int lead = m_back->isHidden() ? 0 : wanted(*m_back) + spacing;
    if (!m_download->isHidden())
        controls += wanted(*m_download) + spacing;
    const QFontMetrics nameMetrics = m_path->fontMetrics();
    const qsizetype cut = m_props.path.lastIndexOf(u'/');
    const int leastName = nameMetrics.horizontalAdvance(cut < 0 ? m_props.path : u"…"_s + m_props.path.sliced(cut)) + 1;
    const int beside = width() - 2 * sidePadding - lead - iconSide - spacing - leastGap - spacing - controls;
    placeControls(controls > 0 && beside < std::min(leastName, nameMetrics.horizontalAdvance(m_props.path) + 1));
    if (m_stacked) {
        // Under the path the controls line up with its name; in a pane too narrow for that
        // they start at the edge, and in one too narrow even then they go one under another,
        // instead of running into one another.
        const int indent = sidePadding + lead + iconSide + spacing;
        const int line = controls - spacing;
        const bool roomy = width() - indent - sidePadding >= line;
        const bool oneLine = width() - 2 * sidePadding >= line;
        m_belowLayout->setContentsMargins(roomy ? indent : sidePadding, 0, sidePadding, 10);
        const QBoxLayout::Direction direction = oneLine ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
        // Set every time: controls moved back in from the path's row come with their own.
        const Qt::Alignment place = oneLine ? Qt::AlignVCenter : Qt::AlignLeft;
        if (m_extra)
            m_belowLayout->setAlignment(m_extra, place);
        m_belowLayout->setAlignment(m_download, place);
        if (m_belowLayout->direction() != direction) {
            m_belowLayout->setDirection(direction);
            updateGeometry();
        }
    }
    int room = width() - 2 * sidePadding - lead - iconSide - spacing - leastGap - spacing;
    if (!m_stacked)
        room -= controls;
    const bool facts = !m_props.meta.isEmpty();
    if (facts)
        room -= spacing;
    room = std::max(room, 0);

    const QFontMetrics pathMetrics = m_path->fontMetrics();
    const QFontMetrics metaMetrics = m_meta->fontMetrics();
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

void FilesPaneHead::placeControls(bool below)
{
    if (below == m_stacked)
        return;
    m_stacked = below;
    QBoxLayout *into = below ? m_belowLayout : m_rowLayout;
    if (m_extra)
        into->addWidget(m_extra, 0, Qt::AlignVCenter);
    into->addWidget(m_download, 0, Qt::AlignVCenter);
    if (below)
        m_belowLayout->addStretch();
    else if (QLayoutItem *last = m_belowLayout->takeAt(m_belowLayout->count() - 1))
        delete last;
    m_below->setVisible(below);
    // Moved into another layout, a control would show only once the event loop turns.
    if (m_extra)
        m_extra->setVisible(m_extraFits);
    m_download->setVisible(m_props.canDownload);
    updateGeometry();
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
