#pragma once

#include "Library/SkillDraft.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPlainTextEdit;
class QVBoxLayout;

namespace quenby {

class KitButton;
class KitField;
class KitTextArea;

// The add-skill sheet's writer: the skill's name and description (its front matter), its
// files with SKILL.md first, and an editor for the file that is open. It owns the draft while
// the sheet shows and tells `changed` after every edit, so the sheet's foot can follow.
//
// The name of an edited skill is fixed: the library keeps a skill under its name.
class SkillWriter final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        SkillDraft draft;
        // An edited library skill: the name field is disabled.
        bool nameLocked = false;
        std::function<void()> changed;
    };

    static constexpr int columnWidth = 280;

    explicit SkillWriter(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const SkillDraft &draft() const { return m_draft; }
    // The path of the file in the editor, "SKILL.md" at first.
    [[nodiscard]] const QString &open() const { return m_open; }
    [[nodiscard]] const QString &newFile() const { return m_newFile; }

    void setOpen(const QString &path);
    void setNewFile(const QString &text);
    // The new-file field's path added with empty text and opened, the field emptied; a path
    // that `addablePath` refuses changes nothing.
    void addFile();
    void removeFile(const QString &path);
    // Edits of the draft as the fields make them.
    void edit(const std::function<void(SkillDraft &)> &change);

    // The path "Add file" adds for `typed`: trimmed of spaces and tabs, and refused (none)
    // when empty, "SKILL.md", already a file of `draft`, absolute, holding an empty, "." or
    // ".." part, a backslash or a control character. Such a path would land outside the
    // skill's folder, or nowhere, once the skill is stored as a folder.
    [[nodiscard]] static std::optional<QString> addablePath(const QString &typed, const SkillDraft &draft);

    // The file rows' paths, in the order shown.
    [[nodiscard]] QStringList rowPaths() const;
    [[nodiscard]] QWidget *row(const QString &path) const;
    [[nodiscard]] KitField *nameField() const { return m_name; }
    [[nodiscard]] KitTextArea *descriptionArea() const { return m_description; }
    [[nodiscard]] KitField *newFileField() const { return m_newFileField; }
    [[nodiscard]] KitButton *addFileButton() const { return m_addFile; }
    [[nodiscard]] QLabel *openTitle() const { return m_openTitle; }
    [[nodiscard]] QLabel *frontmatterLabel() const { return m_frontmatter; }
    [[nodiscard]] QPlainTextEdit *bodyEditor() const { return m_body; }
    [[nodiscard]] QPlainTextEdit *fileEditor() const { return m_fileText; }

private:
    class FileRow;

    [[nodiscard]] QWidget *makeColumn();
    [[nodiscard]] QWidget *makeEditorPane();
    void rebuildRows();
    void showOpen();
    void refreshFields();
    void tell();

    Props m_props;
    SkillDraft m_draft;
    QString m_open;
    QString m_newFile;
    bool m_writing = false;

    KitField *m_name = nullptr;
    KitTextArea *m_description = nullptr;
    QVBoxLayout *m_rows = nullptr;
    QList<FileRow *> m_rowWidgets;
    KitField *m_newFileField = nullptr;
    KitButton *m_addFile = nullptr;
    QLabel *m_openTitle = nullptr;
    QLabel *m_frontmatter = nullptr;
    QPlainTextEdit *m_body = nullptr;
    QPlainTextEdit *m_fileText = nullptr;
};

} // namespace quenby
