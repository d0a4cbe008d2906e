#pragma once

#include "Profiles/ModelPickerList.h"
#include "Profiles/ModelProviders.h"
#include "Shell/Kit/KitBinding.h"
#include "Credentials/ConnectKeyOption.h"

#include <QCoroTask>

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;
class QLineEdit;
class QVBoxLayout;

namespace quenby {

class KitAnchoredLayer;
class KitButton;
class KitCheck;
class KitField;
class KitWrapText;
class ModelComboField;
class PlatformModel;
class RuntimeModelLists;

// The model field of an OpenCode profile, whose models are named "provider/model": a
// provider button with a searchable menu of OpenCode's providers beside the model field that
// lists the chosen provider's models, a switch to list the ones that cannot use tools too,
// and, while the provider has no key on the account, a box to paste one, kept as a
// credential. Without providers to offer it is the plain model field.
//
// Provider names and reasons are the platform's text, drawn as plain text; the typed key is
// never shown again, logged or kept beyond the save that sends it.
class OpenCodeModelPicker final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        QString placeholder;
        KitBinding<QString> text;
        std::optional<QString> runtimeName;
        PlatformModel *platform = nullptr;
        std::function<void()> commit;
        // Null means RuntimeModelLists::shared().
        RuntimeModelLists *lists = nullptr;
    };

    // Renders set these before a picker is made: the provider shown and the provider menu open.
    [[nodiscard]] static std::optional<QString> &renderProvider();
    [[nodiscard]] static bool &renderChoosing();

    explicit OpenCodeModelPicker(Props props, QWidget *parent = nullptr);
    ~OpenCodeModelPicker() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);
    void refresh();

    // The provider list shown: the seed's, else the one read.
    [[nodiscard]] std::optional<ModelProviders> providerList() const;
    [[nodiscard]] std::optional<ModelProvider> chosen() const;
    // "opencode@<provider>", with "+all" while every model is listed; none without a provider.
    [[nodiscard]] std::optional<QString> listKey() const;
    // Takes the provider from the typed value, when the provider list knows it.
    void inferProvider();
    [[nodiscard]] bool fullForm() const;

    [[nodiscard]] const std::optional<QString> &provider() const { return m_provider; }
    [[nodiscard]] ModelPickerList openList() const { return m_openList; }
    // The provider button pressed: opens the menu, or closes it; the search is emptied.
    void pressProvider();
    // A provider of the menu picked.
    void pickProvider(const ModelProvider &provider);
    // The combo field opening (true) or closing (false) its list.
    void writeModelOpen(bool open);
    // A click outside the open list.
    void tapOutside();
    void setSearch(const QString &search);
    [[nodiscard]] const QString &search() const { return m_search; }
    void setShowAll(bool all);
    [[nodiscard]] bool showAll() const { return m_showAll; }
    // Saves the typed key for the chosen provider as a credential of the account.
    void saveKey();

    [[nodiscard]] ModelComboField *modelField() const;
    [[nodiscard]] QAbstractButton *providerButton() const;
    [[nodiscard]] QList<QAbstractButton *> providerRows() const { return m_providerRows; }
    [[nodiscard]] QLineEdit *searchField() const { return m_searchField; }
    [[nodiscard]] KitWrapText *emptyMenuLine() const { return m_noMatch; }
    [[nodiscard]] KitCheck *showAllCheck() const { return m_showAllCheck; }
    [[nodiscard]] KitWrapText *loadingLine() const { return m_loading; }
    [[nodiscard]] QWidget *keyBox() const { return m_keyBox; }
    [[nodiscard]] KitField *keyField() const { return m_keyField; }
    [[nodiscard]] KitButton *keyButton() const { return m_keyButton; }
    [[nodiscard]] KitWrapText *keyWordsLine() const { return m_keyWordsLine; }
    [[nodiscard]] KitWrapText *keyFailureLine() const { return m_keyFailureLine; }
    [[nodiscard]] QAbstractButton *keyLink() const { return m_keyLink; }
    [[nodiscard]] bool savingKey() const { return m_savingKey; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    class ProviderButton;
    class ProviderRow;

    [[nodiscard]] RuntimeModelLists &lists() const;
    void setOpenList(ModelPickerList list);
    void readProvider();
    void applyMenu();
    void fillMenu();
    void refreshKeyRow();
    QCoro::Task<void> runSave(ConnectKeyOption option, ModelProvider provider, QString value);

    Props m_props;
    std::optional<QString> m_provider;
    ModelPickerList m_openList;
    QString m_search;
    bool m_showAll = false;
    QString m_key;
    bool m_savingKey = false;
    std::optional<QString> m_keyWords;
    std::optional<QString> m_keyFailure;
    std::optional<ModelProviders> m_seenProviders;
    QString m_seenText;

    ModelComboField *m_fallback = nullptr;
    QWidget *m_full = nullptr;
    ProviderButton *m_providerButton = nullptr;
    ModelComboField *m_combo = nullptr;
    QWidget *m_details = nullptr;
    KitCheck *m_showAllCheck = nullptr;
    KitWrapText *m_loading = nullptr;
    QWidget *m_keyBox = nullptr;
    KitWrapText *m_keyAsk = nullptr;
    KitWrapText *m_keyName = nullptr;
    QAbstractButton *m_keyLink = nullptr;
    KitField *m_keyField = nullptr;
    KitButton *m_keyButton = nullptr;
    KitWrapText *m_keyFailureLine = nullptr;
    KitWrapText *m_keyWordsLine = nullptr;
    KitAnchoredLayer *m_layer = nullptr;
    QLineEdit *m_searchField = nullptr;
    QVBoxLayout *m_menuRows = nullptr;
    KitWrapText *m_noMatch = nullptr;
    QList<QAbstractButton *> m_providerRows;
};

} // namespace quenby
