#pragma once

#include "Library/McpCatalogField.h"
#include "Shell/Kit/KitBinding.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

namespace quenby {

class KitField;
class KitMenuField;
class KitWrapText;

// One input a catalog server asks for, in the catalog sheet: its label, raw name and whether
// it is required over the input, and a note under it. A secret is typed masked beside a lock,
// never copied out, and the note names the credential it will be saved as; a plain input
// holding something shaped like a key is flagged, not refused. The row keeps no value of its
// own: it reads and writes the pick's through `text`.
class CatalogFieldRow final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        McpCatalogField field;
        // The vault credential a secret becomes (McpCatalogPick::credentialId).
        QString credentialId;
        KitBinding<QString> text;
        // The input took or lost the keyboard focus.
        std::function<void(bool focused)> focus;
    };

    // What shows under the input.
    struct Note
    {
        enum class Kind { none, credential, secretHint, about };
        Kind kind = Kind::none;
        // The whole sentence as read.
        QString text;
        bool operator==(const Note &) const = default;
    };

    static constexpr int spacing = 6;
    static constexpr int menuWidth = 320;

    explicit CatalogFieldRow(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    // The note for `field` holding `text`.
    [[nodiscard]] static Note noteFor(const McpCatalogField &field, const QString &text, const QString &credentialId);
    // A plain input whose text has the shape of a key.
    [[nodiscard]] static bool looksSecret(const McpCatalogField &field, const QString &text);

    // Reads the value again: the input, the filled mark, the error look and the note.
    void refresh();

    // What takes the keyboard focus for this input.
    [[nodiscard]] QWidget *input() const;
    [[nodiscard]] KitField *textField() const { return m_text; }
    [[nodiscard]] KitMenuField *menu() const { return m_menu; }
    // Shown while a secret holds a value.
    [[nodiscard]] QLabel *savedMark() const { return m_saved; }
    [[nodiscard]] const Note &note() const { return m_note; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showNote();

    Props m_props;
    KitField *m_text = nullptr;
    KitMenuField *m_menu = nullptr;
    QLabel *m_saved = nullptr;
    KitWrapText *m_noteText = nullptr;
    Note m_note;
};

} // namespace quenby
