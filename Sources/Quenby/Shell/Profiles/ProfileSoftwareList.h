#pragma once

#include "Presentation/PlatformSoftwareList.h"
#include "Profiles/ProfileDraft.h"
#include "Profiles/ProfileLists.h"
#include "Shell/Kit/KitBinding.h"

#include <QList>
#include <QString>
#include <QWidget>

class QVBoxLayout;

namespace quenby {

class KitButton;
class KitField;
class KitWrapText;

// One software list of a profile (the languages its machine gets): its own and inherited
// entries, each removable, an inherited one struck through with "Add back", and a field to
// add one more. Typed text is added only when the list's name rule takes it; refused text
// stays as typed, with the reason under it. Every change goes into the draft at once.
class ProfileSoftwareList final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        PlatformSoftwareList list = PlatformSoftwareList::languages;
        KitBinding<ProfileDraft> draft;
    };

    static constexpr int fieldWidth = 240;

    explicit ProfileSoftwareList(Props props, QWidget *parent = nullptr);

    void setProps(Props props);
    void refresh();

    // What is typed in the add field.
    [[nodiscard]] const QString &adding() const { return m_adding; }
    void setAdding(const QString &text);
    // Adds what is typed when the list takes it; false (the text kept) when it does not.
    bool add();

    [[nodiscard]] KitField *field() const { return m_field; }
    [[nodiscard]] KitButton *addButton() const { return m_add; }
    [[nodiscard]] KitWrapText *hint() const { return m_hint; }
    [[nodiscard]] const QList<QWidget *> &rowViews() const { return m_rowViews; }

private:
    void change(const std::function<void(ProfileDraft &)> &edit);
    void refreshAdd();

    Props m_props;
    QString m_adding;
    QList<ProfileLists::SoftwareRow> m_shown;
    QWidget *m_rows = nullptr;
    QVBoxLayout *m_rowColumn = nullptr;
    QList<QWidget *> m_rowViews;
    KitField *m_field = nullptr;
    KitButton *m_add = nullptr;
    KitWrapText *m_hint = nullptr;
};

} // namespace quenby
