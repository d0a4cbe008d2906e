/*
 * Builds the problem line, the failure banner, the sentence and both buttons once, then lets
 * setProps() fill, show or hide them. The buttons look their callbacks up in the held props when
 * pressed, so new callbacks take effect without touching the buttons. Escape goes through Cancel's
 * own click, and so through the same callback.
 */
#include "Shell/Marketplace/Connections/CatalogSheetFoot.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Kit/KitBanner.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Marketplace/Connections/CatalogSheetWords.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QShortcut>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

CatalogSheetFoot::CatalogSheetFoot(Props props, QWidget *parent)
    : QWidget(parent)
{
    KitIdentity::setIdentifier(*this, u"catalog-foot"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 12, 20, 12);
    column->setSpacing(8);
    m_problem = KitText::label(QString(), WorkspaceFont::font(12), &WorkspaceTheme::bad);
    m_problem->setWordWrap(true);
    KitIdentity::setIdentifier(*m_problem, u"catalog-problem"_s);
    m_failure = new KitBanner({ .tone = KitTone::bad, .size = 12.5 });
    KitIdentity::setIdentifier(*m_failure, u"catalog-add-failure"_s);
    m_sentence = KitText::label(QString(), WorkspaceFont::font(12), &WorkspaceTheme::secondary);
    m_sentence->setWordWrap(true);
    KitIdentity::setIdentifier(*m_sentence, u"catalog-foot-line"_s);
    m_cancel = new KitButton({ .title = CatalogSheetWords::cancel.toString(),
        .style = KitButton::Style::ghost,
        .size = KitButton::Size::sm,
        .action = [this] {
            if (m_props.cancel)
                m_props.cancel();
        } });
    m_cancel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    KitIdentity::setIdentifier(*m_cancel, u"catalog-cancel"_s);
    m_add = new KitButton({ .style = KitButton::Style::ink, .size = KitButton::Size::sm, .action = [this] {
                               if (m_props.add)
                                   m_props.add();
                           } });
    m_add->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    KitIdentity::setIdentifier(*m_add, u"catalog-add"_s);

    column->addWidget(m_problem);
    column->addWidget(m_failure);
    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    row->addWidget(m_sentence, 1, Qt::AlignVCenter);
    row->addWidget(m_cancel, 0, Qt::AlignVCenter);
    row->addWidget(m_add, 0, Qt::AlignVCenter);
    column->addLayout(row);
    // Last, since it reads and writes the parts made above.
    setProps(std::move(props));
}

// Call it once for a scope: with two Escape shortcuts there the key is ambiguous, and Qt sends
// activatedAmbiguously() in place of activated().
void CatalogSheetFoot::cancelOnEscape(QWidget &scope)
{
    // Only while the focus is inside `scope`: an open menu's list, or a form laid over the
    // sheet, keeps Escape for itself.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), &scope);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    // The scope owns the shortcut, which can outlive this foot. With the button as its context,
    // the connection ends when the button goes.
    connect(escape, &QShortcut::activated, m_cancel, [cancel = QPointer<KitButton>(m_cancel)] {
        // A disabled or hidden Cancel leaves Escape without effect.
        if (cancel && cancel->isEnabled() && cancel->isVisible())
            cancel->click();
    });
}

void CatalogSheetFoot::setProps(Props props)
{
    m_props = std::move(props);
    m_problem->setText(m_props.problem.value_or(QString()));
    m_problem->setVisible(m_props.problem.has_value());
    // The banner is set again only for new words. When the failure goes it is just hidden with its
    // old text, so the same failure coming back only has to be shown.
    if (m_props.failure && m_failure->props().text != *m_props.failure)
        m_failure->setProps({ .tone = KitTone::bad, .text = *m_props.failure, .size = 12.5 });
    m_failure->setVisible(m_props.failure.has_value());
    m_sentence->setText(m_props.sentence);
    if (m_add->props().title != m_props.addTitle) {
        // Starts from the button's present props, so its style, size and action stay and the title
        // alone changes.
        KitButton::Props add = m_add->props();
        add.title = m_props.addTitle;
        m_add->setProps(std::move(add));
    }
    m_add->setEnabled(m_props.addEnabled);
}

} // namespace quenby
