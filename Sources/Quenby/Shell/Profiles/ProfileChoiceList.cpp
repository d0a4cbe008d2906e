#include "Shell/Profiles/ProfileChoiceList.h"

#include "Shell/Kit/KitCheck.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/KitWrapText.h"
#include "Shell/Kit/OutlineButton.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

ProfileChoiceList::ProfileChoiceList(Props props, QWidget *parent)
    : QWidget(parent)
{
    m_list = new QWidget(this);
    m_rows = new QVBoxLayout(m_list);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(spacing);
    m_empty = new KitWrapText({}, this);
    m_button = new OutlineButton({ .small = true }, this);

    using namespace KitLayout;
    Column({ m_list, m_empty, Aligned { m_button, Qt::AlignLeft } }, spacing).attachTo(this);
    setProps(std::move(props));
}

void ProfileChoiceList::setProps(Props props)
{
    m_props = std::move(props);
    rebuild();
    m_list->setVisible(!m_props.items.isEmpty());
    m_empty->setProps(
        { .runs = { { m_props.empty, WorkspaceFont::font(12) } }, .color = WorkspaceTheme::Token::secondary });
    m_empty->setVisible(m_props.items.isEmpty() && !m_props.empty.isEmpty());
    m_button->setProps({ .title = m_props.button.value_or(QString()), .small = true, .action = [this] {
                            if (m_props.action)
                                m_props.action();
                        } });
    m_button->setVisible(m_props.button.has_value());
}

KitCheck::Props ProfileChoiceList::checkProps(const Item &item)
{
    const QString label = item.caption ? item.title + u"  \u00B7  "_s + *item.caption : item.title;
    return { .label = label,
        .isOn = { [on = item.on] { return on; },
            [this, id = item.id](const bool &value) {
                if (m_props.toggle)
                    m_props.toggle(id, value);
            } } };
}

void ProfileChoiceList::rebuild()
{
    const auto sameRows = [this] {
        if (m_checks.size() != m_props.items.size())
            return false;
        for (qsizetype i = 0; i < m_checks.size(); ++i) {
            if (m_checks.at(i)->objectName() != u"agent-choice-"_s + m_props.items.at(i).id)
                return false;
        }
        return true;
    };
    // A check that was just clicked is usually the one whose value changed: the rows are
    // kept and only their props change, so no check is deleted in its own click.
    if (sameRows()) {
        for (qsizetype i = 0; i < m_checks.size(); ++i)
            m_checks.at(i)->setProps(checkProps(m_props.items.at(i)));
        return;
    }
    for (KitCheck *check : std::as_const(m_checks)) {
        check->hide();
        check->deleteLater();
    }
    m_checks.clear();
    for (const Item &item : std::as_const(m_props.items)) {
        auto *check = new KitCheck(checkProps(item), m_list);
        check->setFont(WorkspaceFont::font(13));
        KitIdentity::setIdentifier(*check, u"agent-choice-"_s + item.id);
        KitOutsetItem::add(*m_rows, check, 0, {});
        m_checks.append(check);
    }
}

} // namespace quenby
