/*
 * Builds a settings row around a switch and passes one set of props on to both, so the row's words
 * and the switch's accessible name stay the same.
 */
#include "Settings/SettingsToggle.h"

#include "Shell/Kit/KitToggle.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {

// The base row is built first, so control() already returns the new switch here.
SettingsToggle::SettingsToggle(Props props, QWidget *parent)
    : SettingsRow({ props.title, props.detail, false }, new KitToggle({}), parent)
    , m_toggle(static_cast<KitToggle *>(control()))
{
    setProps(std::move(props));
}

QString SettingsToggle::identifier(const QString &title)
{
    return u"setting-"_s + title;
}

void SettingsToggle::setProps(Props props)
{
    m_toggleProps = std::move(props);
    // The last false keeps the switch beside the words in the narrow layout too.
    SettingsRow::setProps({ m_toggleProps.title, m_toggleProps.detail, false });
    m_toggle->setProps({ QString(), m_toggleProps.isOn, false });
    m_toggle->setObjectName(identifier(m_toggleProps.title));
    m_toggle->setAccessibleName(m_toggleProps.title);
}

void SettingsToggle::refresh()
{
    m_toggle->refresh();
}

} // namespace quenby
