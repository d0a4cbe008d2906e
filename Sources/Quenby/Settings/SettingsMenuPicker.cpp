/*
 * Shows a bound value as a closed drop-down and offers the options in a menu built afresh at each
 * opening. A click on the face opens the menu, a picked action writes its option's value through
 * the binding, and the face is then refreshed by reading the binding back. The binding therefore
 * holds the selection, and the picker keeps no copy of it. The width rule comes from the base
 * class, with the face as its control.
 */
#include "Settings/SettingsMenuPicker.h"

#include "Design/WorkspaceTheme.h"
#include "Shell/Kit/KitIcon.h"
#include "Shell/Kit/KitInputFrame.h"
#include "Shell/Kit/KitMenus.h"

#include <QAbstractButton>
#include <QActionGroup>
#include <QFontMetricsF>
#include <QMenu>
#include <QPainter>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

// The least room kept between label and chevron, on top of the spacing. With a spacing of 8 the
// chrome is 16 + 4 + 12 = 32, plus the padding on both sides.
constexpr qreal pickerSmallestGap = 4;
// Label, gap and chevron stand 8 points apart, as in any input frame's row.
constexpr qreal pickerChrome
    = 2 * KitInputFrame::sidePadding + 2 * KitInputFrame::spacing + pickerSmallestGap + SettingsMenuPicker::chevronSize;

// The closed menu: the input frame, the chosen label and the chevron, drawn by the button
// itself so the whole face takes the click.
class MenuPickerFace final : public QAbstractButton
{
public:
    explicit MenuPickerFace(QWidget *parent)
        : QAbstractButton(parent)
    {
        setFont(KitInputFrame::contentFont(SettingsMenuPicker::faceHeight));
        setFocusPolicy(Qt::StrongFocus);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        // Rounding up leaves at least the label's full advance once the chrome is taken off again,
        // so the label is shown whole at this width.
        const qreal label = QFontMetricsF(font()).horizontalAdvance(text());
        return QSize(int(std::ceil(label + pickerChrome)), int(SettingsMenuPicker::faceHeight));
    }

    QSize minimumSizeHint() const override
    {
        // Room for the ellipsis alone, so the row can shrink the face far below its label's
        // length.
        const qreal ellipsis = QFontMetricsF(font()).horizontalAdvance(u"…"_s);
        return QSize(int(std::ceil(ellipsis + pickerChrome)), int(SettingsMenuPicker::faceHeight));
    }

    // The label as drawn in the room the face has now.
    [[nodiscard]] QString shownText() const
    {
        // The same room as the label rectangle in paintEvent; the two must change together, or the
        // text would be cut to a width other than the one it is drawn in. It can go negative in a
        // very narrow face, hence the floor of 0 below.
        const qreal room = width() - pickerChrome;
        return QFontMetricsF(font()).elidedText(text(), Qt::ElideMiddle, std::max<qreal>(0, room));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QRectF box(rect());
        // Never drawn disabled: a disabled picker only does not open.
        KitInputFrame::paint(painter, box, { .height = SettingsMenuPicker::faceHeight });
        const qreal side = KitInputFrame::sidePadding;
        const QRectF chevron(
            box.right() - side - SettingsMenuPicker::chevronSize, 0, SettingsMenuPicker::chevronSize, box.height());
        KitIcon::paint(
            painter, KitGlyph::chevronDown, chevron, SettingsMenuPicker::chevronSize, WorkspaceTheme::secondary());
        painter.setFont(font());
        painter.setPen(KitInputFrame::colors({}).text);
        const QRectF label(side, 0, std::max<qreal>(0, width() - pickerChrome), box.height());
        painter.drawText(label, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shownText());
    }
};

} // namespace

// The face is created without a parent because the base constructor adopts it. The base is
// complete before m_face is initialised, so control() already returns that face, and the cast
// holds as long as the face is what is passed here.
SettingsMenuPicker::SettingsMenuPicker(Props props, QWidget *parent)
    : SettingsControlWidth({ props.width, true, Qt::AlignCenter }, new MenuPickerFace(nullptr), parent)
    , m_face(static_cast<QAbstractButton *>(control()))
{
    connect(m_face, &QAbstractButton::clicked, this, &SettingsMenuPicker::openMenu);
    setProps(std::move(props));
}

SettingsMenuPicker::~SettingsMenuPicker()
{
    // Deleted here, before the base destructors would reach it as a child; deleting a null pointer
    // does nothing.
    delete m_menu.data();
}

void SettingsMenuPicker::setProps(Props props)
{
    m_pickerProps = std::move(props);
    m_face->setAccessibleName(m_pickerProps.title);
    // The qualified name is required, since this class's own setProps and Props hide those of the
    // base.
    SettingsControlWidth::setProps({ m_pickerProps.width, true, Qt::AlignCenter });
    refresh();
}

QString SettingsMenuPicker::currentLabel(const QList<Option> &options, const QVariant &selection)
{
    for (const Option &option : options)
        if (option.value == selection)
            return option.label;
    return {};
}

QString SettingsMenuPicker::shownLabel() const
{
    return static_cast<MenuPickerFace *>(m_face)->shownText();
}

void SettingsMenuPicker::refresh()
{
    // A bound value that matches no option leaves the face without text.
    m_face->setText(currentLabel(m_pickerProps.options, m_pickerProps.selection.value()));
    // Tells the width frame that the face's hints changed, so it works out its limits again for
    // the new label.
    m_face->updateGeometry();
    m_face->update();
}

QMenu *SettingsMenuPicker::menu() const
{
    return m_menu.data();
}

void SettingsMenuPicker::openMenu()
{
    if (!m_face->isEnabled() || !isEnabled())
        return;
    // At most one menu exists at a time: the previous one goes, with its actions and their group,
    // before the next is made.
    delete m_menu.data();
    m_menu = new QMenu(this);
    m_menu->setObjectName(u"settings-menu-picker-menu"_s);
    m_menu->setAccessibleName(m_pickerProps.title);
    auto *group = new QActionGroup(m_menu);
    group->setExclusive(true);
    const QVariant chosen = m_pickerProps.selection.value();
    // In an exclusive group a later check takes the mark from an earlier one, so without this flag
    // the last of two equal values would be marked while currentLabel shows the first.
    bool marked = false;
    for (qsizetype index = 0; index < m_pickerProps.options.size(); ++index) {
        const Option &option = m_pickerProps.options[index];
        QAction *action = m_menu->addAction(option.label);
        action->setCheckable(true);
        action->setActionGroup(group);
        // Options are told apart by value: only the first of two alike is marked.
        if (!marked && option.value == chosen) {
            action->setChecked(true);
            marked = true;
        }
        // The index is captured, not the option, because the list can be replaced while the menu
        // is open; choose looks it up in the list of that moment.
        connect(action, &QAction::triggered, this, [this, index] { choose(index); });
    }
    KitMenus::popupBelow(*m_menu, *m_face);
}

void SettingsMenuPicker::choose(qsizetype index)
{
    // An index from a menu built over a longer list may no longer exist, and is then ignored.
    if (index < 0 || index >= m_pickerProps.options.size())
        return;
    // Written before the refresh, which reads the value back, so the face shows what the binding
    // holds and not merely what was picked.
    m_pickerProps.selection.write(m_pickerProps.options[index].value);
    refresh();
    if (m_menu)
        m_menu->close();
}

} // namespace quenby
