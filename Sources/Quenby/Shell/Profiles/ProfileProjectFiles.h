#pragma once

#include "Profiles/ProfileDraft.h"
#include "Shell/Kit/KitBinding.h"

#include <QStringList>
#include <QWidget>

namespace quenby {

class KitToggle;
class KitWrapText;

// Whether a profile's agents also follow the instruction files of the project they work in:
// one switch, on unless the profile or a parent turns it off, stored only where it differs
// from what the profile would get anyway.
class ProfileProjectFiles final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        KitBinding<ProfileDraft> draft;
        // The "Not supported by" line of the switch's own setting.
        QStringList notes;
    };

    explicit ProfileProjectFiles(Props props, QWidget *parent = nullptr);

    void setProps(Props props);
    void refresh();

    [[nodiscard]] static const ProfileDraft::Path &path();
    [[nodiscard]] KitToggle *toggle() const { return m_toggle; }

private:
    Props m_props;
    KitToggle *m_toggle = nullptr;
    KitWrapText *m_notes = nullptr;
};

} // namespace quenby
