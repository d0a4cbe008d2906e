#pragma once

#include "Presentation/ProfileEditorMode.h"
#include "Profiles/ProfileDraft.h"
#include "Shell/Kit/KitBinding.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;
class QLineEdit;

namespace quenby {

class KitWrapText;
class MonoLabel;
class WrapLayout;

// How far the agents of a profile, or one agent, may reach: the open internet or only a list
// of host names. While the list applies the section edits it as chips with an entry field:
// a comma or a line break in the entry adds at once, Return adds what is there, and the
// first piece that is no host name stays in the field, outlined in the failure colour, with
// why under it. Everything it says and checks is NetworkSetting's; it writes the draft
// through its binding and saves nothing.
//
// Host names are the person's text and the profiles' names the platform's: all plain text.
class NetworkSection final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        ProfileEditorMode mode = ProfileEditorMode::profile;
        KitBinding<ProfileDraft> draft;
        // Tells the form the draft changed.
        std::function<void()> edited;
    };

    explicit NetworkSection(Props props, QWidget *parent = nullptr);
    ~NetworkSection() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);
    // Reads the draft again.
    void refresh();

    // The view's own state: the entry's text, the piece last refused, and whether the hosts
    // added for software are listed. Forcible for renders.
    [[nodiscard]] const QString &typed() const { return m_typed; }
    void setTyped(const QString &text);
    [[nodiscard]] const std::optional<QString> &rejected() const { return m_rejected; }
    [[nodiscard]] bool showsAdded() const { return m_showsAdded; }
    void setShowsAdded(bool shows);

    // Takes the typed addresses (Return in the entry).
    void add();

    [[nodiscard]] QAbstractButton *openCard() const;
    [[nodiscard]] QAbstractButton *limitedCard() const;
    [[nodiscard]] QLineEdit *entry() const { return m_entry; }
    // The chips in order, by their entry.
    [[nodiscard]] QList<QWidget *> chips() const { return m_chipOrder; }
    [[nodiscard]] QWidget *addresses() const { return m_addresses; }
    [[nodiscard]] QWidget *addressBox() const;
    [[nodiscard]] KitWrapText *headerLabel() const { return m_label; }
    [[nodiscard]] KitWrapText *refusalLine() const { return m_refusal; }
    [[nodiscard]] KitWrapText *explanation() const { return m_explanation; }
    [[nodiscard]] QAbstractButton *addedToggle() const;
    [[nodiscard]] QList<QWidget *> addedRows() const { return m_addedRows; }

private:
    class EgressCard;
    class AddressChip;
    class AddressBox;
    class TextLink;

    void change(const std::function<void(ProfileDraft &)> &edit);
    void typedChanged(const QString &text);
    void rebuildChips(const ProfileDraft &draft);
    void rebuildAdded(const ProfileDraft &draft);

    Props m_props;
    QString m_typed;
    std::optional<QString> m_rejected;
    bool m_showsAdded = false;
    MonoLabel *m_title = nullptr;
    KitWrapText *m_label = nullptr;
    EgressCard *m_openCard = nullptr;
    EgressCard *m_limitedCard = nullptr;
    KitWrapText *m_explanation = nullptr;
    QWidget *m_addresses = nullptr;
    AddressBox *m_box = nullptr;
    WrapLayout *m_wrap = nullptr;
    QLineEdit *m_entry = nullptr;
    KitWrapText *m_refusal = nullptr;
    KitWrapText *m_hint = nullptr;
    TextLink *m_addedToggle = nullptr;
    QWidget *m_hosts = nullptr;
    QList<QWidget *> m_addedRows;
    std::optional<QString> m_addedFor;
    QList<QWidget *> m_chipOrder;
    QList<std::pair<QString, bool>> m_builtChips;
};

} // namespace quenby
