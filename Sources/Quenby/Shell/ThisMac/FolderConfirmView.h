#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;

namespace quenby {

class KitButton;

// The question asked when a shared folder was moved or replaced: whether agents may work in
// the folder that is now at its place ("this-mac-folder-confirm"). 440 wide on the page
// background: the question naming the folder (the home folder written "~"), why it asks,
// then "Cancel" (also Escape) and "Use This Folder". It only calls `use` or `cancel`; the page
// closes it and confirms the folder.
class FolderConfirmView final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        // Where the folder is now.
        QString path;
        std::function<void()> use;
        std::function<void()> cancel;
        // The home folder; empty takes QDir::homePath().
        QString home;
    };

    static constexpr int viewWidth = 440;
    static constexpr int padding = 24;
    static constexpr int spacing = 14;

    explicit FolderConfirmView(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    // "Another folder is now at ~/Work. Let agents work in it?"
    [[nodiscard]] static QString question(const QString &path, const QString &home);

    [[nodiscard]] QLabel *questionLabel() const { return m_question; }
    [[nodiscard]] KitButton *cancelButton() const { return m_cancel; }
    [[nodiscard]] KitButton *useButton() const { return m_use; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Props m_props;
    QLabel *m_question = nullptr;
    KitButton *m_cancel = nullptr;
    KitButton *m_use = nullptr;
};

} // namespace quenby
