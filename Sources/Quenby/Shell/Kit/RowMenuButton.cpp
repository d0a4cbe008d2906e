#include "Shell/Kit/RowMenuButton.h"

#include "Presentation/RowAction.h"
#include "Shell/Kit/KitKebab.h"
#include "Shell/Kit/KitMenus.h"
#include "Shell/Kit/KitOutsetItem.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPointer>

namespace quenby {

RowMenuButton::RowMenuButton(Props props, QWidget *parent)
    : QWidget(parent)
    , m_kebab(new KitKebab({ .action = [this] { open(); } }))
{
    // The kebab's ring band is the button's: the layout around spaces the square alone.
    KitOutsetItem::reserve(*this, KitOutsetItem::band(*m_kebab));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    QSizePolicy kept = m_kebab->sizePolicy();
    kept.setRetainSizeWhenHidden(true);
    m_kebab->setSizePolicy(kept);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_kebab);
    setProps(std::move(props));
}

RowMenuButton::~RowMenuButton() = default;

void RowMenuButton::setProps(Props props)
{
    const bool sameItems = props.actions == m_props.actions;
    m_props = std::move(props);
    KitKebab::Props face = m_kebab->props();
    face.label = m_props.label;
    face.tooltip = m_props.tooltip;
    m_kebab->setProps(std::move(face));
    m_kebab->setVisible(m_props.visible);
    // A row drawn again with the same items keeps its menu, so a menu the person has open
    // stays open through a refresh; its items call whatever `run` is current.
    if (sameItems)
        return;
    delete m_menu;
    m_menu = nullptr;
}

QMenu *RowMenuButton::menu() const
{
    // Made when first asked for: a list of thousands of rows opens a few menus at most.
    if (!m_menu) {
        auto *self = const_cast<RowMenuButton *>(this);
        const QPointer<RowMenuButton> held(self);
        m_menu = RowMenuItems::menu(
            m_props.actions,
            [held](const RowAction &action) {
                if (held && held->m_props.run)
                    held->m_props.run(action);
            },
            self);
        connect(m_menu, &QMenu::aboutToHide, self, [self] {
            KitKebab::Props face = self->m_kebab->props();
            face.on = false;
            self->m_kebab->setProps(std::move(face));
        });
    }
    return m_menu;
}

void RowMenuButton::open()
{
    if (m_props.actions.isEmpty())
        return;
    QMenu *shown = menu();
    KitKebab::Props face = m_kebab->props();
    face.on = true;
    m_kebab->setProps(std::move(face));
    const QRect square = KitOutsetItem::body(*m_kebab);
    KitMenus::popupBelow(*shown, *m_kebab, 0, square);
}

} // namespace quenby
