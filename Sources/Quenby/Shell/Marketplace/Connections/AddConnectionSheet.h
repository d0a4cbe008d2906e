#pragma once

#include "Library/McpDraft.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QUuid>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <optional>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace quenby {

class AgentsSheetHost;
class InkButton;
class KitBanner;
class KitButton;
class KitField;
class KitSegmented;
class PlatformModel;
struct PlatformMcp;

// Adds a connection the catalog does not list: a remote server by its address, or an npm or
// PyPI package that runs on the agent's machine, with its headers or environment. It edits one
// McpDraft (every rule and problem is the draft's), shows the first problem once a name is
// typed, and saves through the platform model, every secret input becoming a credential.
//
// The typed secrets leave the form the moment Add is pressed, before any request goes out; a
// failed save leaves those rows empty until they are pasted again. Cancel during a save does
// not stop it: the save still answers through `done` with the new id, even after the sheet
// has closed, so whoever showed it hears of the connection.
class AddConnectionSheet final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        PlatformModel *platform = nullptr;
        // None on cancel or close, the saved connection's id after a save; the caller closes
        // the sheet either way.
        std::function<void(std::optional<QString>)> done;
    };

    static constexpr int sheetWidth = 680;
    static constexpr int sheetHeight = 680;

    explicit AddConnectionSheet(Props props, QWidget *parent = nullptr);
    ~AddConnectionSheet() override;

    // A fresh sheet laid over `host` (centred on the kit's scrim), so every showing starts
    // empty. When the sheet answers, the layer goes first and `done` hears the answer; a save
    // that ends after a cancel still tells `done` its id. The layer belongs to `host`.
    static AgentsSheetHost *present(
        QWidget &host, PlatformModel &platform, std::function<void(std::optional<QString>)> done);

    [[nodiscard]] const McpDraft &draft() const { return m_draft; }
    [[nodiscard]] bool working() const { return m_working; }
    [[nodiscard]] const std::optional<QString> &failure() const { return m_failure; }
    [[nodiscard]] bool showsTools() const { return m_showsTools; }
    // The add button's title.
    [[nodiscard]] QString addTitle() const;
    // The foot note.
    [[nodiscard]] QString footNote() const;
    // The problem line's text while it shows; none otherwise.
    [[nodiscard]] std::optional<QString> problemLine() const;
    // The tool limits' label.
    [[nodiscard]] QString toolsLabel() const;

    // The person's edits, as the controls make them.
    void edit(const std::function<void(McpDraft &)> &change);
    void setKind(McpDraft::Kind kind);
    void addInput();
    void removeInput(const QUuid &id);
    void setSecret(const QUuid &id, bool secret);
    void setShowsTools(bool shows);
    void save();
    void cancel();

    // The value field of an input row, named by its key ("env:NAME" for a package,
    // "header:NAME" for a remote server).
    [[nodiscard]] KitField *inputField(const QString &key) const;
    [[nodiscard]] KitField *field(const QString &key) const;
    [[nodiscard]] InkButton *addButton() const { return m_add; }
    [[nodiscard]] KitButton *cancelButton() const { return m_cancel; }
    [[nodiscard]] QLabel *problemLabel() const { return m_problem; }
    [[nodiscard]] KitBanner *failureBanner() const { return m_failureBanner; }
    [[nodiscard]] KitBanner *warningBanner() const { return m_warning; }
    [[nodiscard]] QWidget *toolsBox() const { return m_toolsBox; }

    // The key of a row's value field under `kind`.
    [[nodiscard]] static QString inputKey(McpDraft::Kind kind, const QString &name);

private:
    struct InputLine
    {
        QUuid id;
        QWidget *box = nullptr;
        KitField *name = nullptr;
        KitSegmented *secret = nullptr;
        KitField *value = nullptr;
    };

    [[nodiscard]] QWidget *makeForm();
    [[nodiscard]] QWidget *makeRemoteFields();
    [[nodiscard]] QWidget *makePackageFields();
    [[nodiscard]] QWidget *makeInputs();
    [[nodiscard]] QWidget *makeTools();
    [[nodiscard]] KitField *makeField(
        const QString &key, const QString &label, QString McpDraft::*member, const QString &placeholder, bool mono);
    void addRow(const McpDraft::InputRow &input);
    [[nodiscard]] KitField *makeValueField(const McpDraft::InputRow &input, QWidget *parent);
    [[nodiscard]] McpDraft::InputRow *input(const QUuid &id);
    void refresh();
    void refreshRows();
    void measureRows();
    void fitForm();
    [[nodiscard]] static QCoro::Task<void> run(QPointer<AddConnectionSheet> self, QPointer<PlatformModel> platform,
        std::function<void(std::optional<QString>)> done, PlatformMcp server,
        QList<McpDraft::SecretCredential> secrets);

    Props m_props;
    McpDraft m_draft;
    bool m_showsTools = false;
    bool m_working = false;
    std::optional<QString> m_failure;

    QWidget *m_form = nullptr;
    QScrollArea *m_scroll = nullptr;
    KitField *m_title = nullptr;
    KitSegmented *m_kind = nullptr;
    QWidget *m_remote = nullptr;
    QWidget *m_package = nullptr;
    KitField *m_url = nullptr;
    KitField *m_packageField = nullptr;
    KitField *m_version = nullptr;
    KitField *m_bin = nullptr;
    KitField *m_args = nullptr;
    KitBanner *m_warning = nullptr;
    QLabel *m_inputsTitle = nullptr;
    KitButton *m_addInput = nullptr;
    QVBoxLayout *m_rowsColumn = nullptr;
    QList<InputLine> m_rows;
    QWidget *m_hosts = nullptr;
    KitField *m_hostsField = nullptr;
    KitButton *m_toolsToggle = nullptr;
    QWidget *m_toolsBox = nullptr;
    KitField *m_include = nullptr;
    KitField *m_exclude = nullptr;
    QLabel *m_problem = nullptr;
    KitBanner *m_failureBanner = nullptr;
    QLabel *m_foot = nullptr;
    KitButton *m_cancel = nullptr;
    InkButton *m_add = nullptr;
};

} // namespace quenby
