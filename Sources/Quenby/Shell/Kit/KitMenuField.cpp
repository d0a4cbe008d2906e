#include "Shell/Kit/KitMenuField.h"

#include "Shell/Kit/KitAnchoredLayer.h"
#include "Shell/Kit/KitFieldLabel.h"
#include "Shell/Kit/KitFieldNote.h"
#include "Shell/Kit/KitIcon.h"
#include "Shell/Kit/KitFrameButton.h"
#include "Shell/Kit/KitInputFrame.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitMenuList.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/KitPopover.h"
#include "Shell/Kit/MenuRow.h"
#include "Design/WorkspaceTheme.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>

#include <cmath>

namespace quenby {
namespace {

using namespace Qt::Literals::StringLiterals;

// What the box shows: the title cut at the end, a flexible gap, the chevron. Painted, in
// the colour the frame gives its content, so it follows the disabled look.
class MenuFieldFace final : public QWidget
{
public:
    MenuFieldFace(const KitMenuField &field, const KitInputFrame &frame)
        : m_field(field)
        , m_frame(frame)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    }

    QSize sizeHint() const override
    {
        const qreal text = QFontMetricsF(font()).horizontalAdvance(m_field.currentTitle());
        return QSize(int(std::ceil(text + KitMenuField::chevronGap + KitMenuField::chevronSize)), 20);
    }
    QSize minimumSizeHint() const override
    {
        return QSize(int(KitMenuField::chevronGap + KitMenuField::chevronSize), 16);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal chevron = KitMenuField::chevronSize;
        const QRectF box(rect());
        const QRectF text(0, 0, std::max<qreal>(0, box.width() - chevron - KitMenuField::chevronGap), box.height());
        painter.setFont(font());
        painter.setPen(m_frame.shownColors().text);
        painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetricsF(font()).elidedText(m_field.currentTitle(), Qt::ElideRight, text.width()));
        KitIcon::paint(painter, KitGlyph::chevronDown,
            QRectF(box.right() - chevron, (box.height() - chevron) / 2, chevron, chevron), WorkspaceTheme::secondary());
    }

private:
    const KitMenuField &m_field;
    const KitInputFrame &m_frame;
};

} // namespace

// Out of line: the guarded pointers need the whole layer and list types, which the header
// leaves out.
bool KitMenuField::isOpen() const
{
    return m_layer != nullptr;
}

KitAnchoredLayer *KitMenuField::layer() const
{
    return m_layer;
}

KitMenuList *KitMenuField::list() const
{
    return m_list;
}

KitMenuField::KitMenuField(Props props, QWidget *parent)
    : QWidget(parent)
    , m_label(new KitFieldLabel({}))
    , m_frame(new KitInputFrame({ .height = fieldHeight }))
    , m_hint(new KitFieldNote)
{
    m_button = new KitFrameButton(m_frame, true);
    m_frame->content()->addWidget(new MenuFieldFace(*this, *m_frame));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    using namespace KitLayout;
    Column({ m_label, m_button, m_hint }, spacing).attachTo(this);
    connect(m_button, &QAbstractButton::clicked, this, [this] { setOpen(!isOpen()); });
    setProps(std::move(props));
}

KitMenuField::~KitMenuField()
{
    delete m_layer;
}

void KitMenuField::setProps(Props props)
{
    m_props = std::move(props);
    m_label->setProps({ .text = m_props.label, .optional = m_props.optional });
    m_label->setVisible(!m_props.label.isEmpty());
    m_hint->setNote(m_props.hint, std::nullopt);
    m_button->setEnabled(!m_props.disabled);
    if (m_props.width)
        m_button->setFixedWidth(int(std::lround(*m_props.width)) + 2 * KitInputFrame::ringBand);
    else
        m_button->setMaximumWidth(QWIDGETSIZE_MAX);
    if (m_props.disabled)
        setOpen(false);
    refresh();
}

std::optional<qsizetype> KitMenuField::chosenIndex() const
{
    const QVariant selection = m_props.selection.value();
    for (qsizetype index = 0; index < m_props.options.size(); ++index) {
        if (m_props.options[index].value == selection)
            return index;
    }
    return std::nullopt;
}

QString KitMenuField::currentTitle() const
{
    const std::optional<qsizetype> index = chosenIndex();
    return index ? m_props.options[*index].title : QString();
}

void KitMenuField::refresh()
{
    KitInputFrame::Props face = m_frame->props();
    face.focused = isOpen();
    face.disabled = m_props.disabled;
    face.error = false;
    m_frame->setProps(face);
    const QString title = currentTitle();
    m_button->setAccessibleName(m_props.label.isEmpty() ? title : m_props.label + u": "_s + title);
    m_frame->updateGeometry();
    m_frame->update();
    m_button->updateGeometry();
}

void KitMenuField::setOpen(bool open)
{
    if (open == isOpen() || (open && m_props.disabled))
        return;
    if (!open) {
        // Closed from inside the layer's own handlers too: hidden now, gone on the next turn.
        m_layer->hide();
        m_layer->deleteLater();
        m_layer = nullptr;
        m_list = nullptr;
        refresh();
        return;
    }
    QList<KitMenuList::Row> rows;
    const QVariant selection = m_props.selection.value();
    for (qsizetype index = 0; index < m_props.options.size(); ++index) {
        const Option &option = m_props.options[index];
        rows.append({ new MenuRow({ .title = option.title,
                          .selected = option.value == selection,
                          .action = [this, index] { choose(index); } }),
            QVariant::fromValue(index) });
    }
    const std::optional<qsizetype> chosen = chosenIndex();
    m_list
        = new KitMenuList({ .tallest = listTallest,
                              .spacing = 0,
                              .chosen = chosen ? std::optional<QVariant>(QVariant::fromValue(*chosen)) : std::nullopt },
            std::move(rows));
    // The card is at least the minimum wide, an empty list included.
    m_list->setMinimumWidth(listMinimumWidth - 2 * listPadding);
    auto *card = new KitPopover({ .padding = listPadding }, m_list);
    m_layer = new KitAnchoredLayer(*m_button, card, { .dismiss = [this] { setOpen(false); } });
    refresh();
}

void KitMenuField::choose(qsizetype index)
{
    if (index < 0 || index >= m_props.options.size())
        return;
    m_props.selection.write(m_props.options[index].value);
    setOpen(false);
}

} // namespace quenby
