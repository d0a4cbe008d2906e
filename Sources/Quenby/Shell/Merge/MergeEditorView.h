#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QPlainTextEdit;

namespace quenby {

class InkButton;
class KitButton;

// The merged file with its conflict markers, to edit by hand: the text, the instruction on
// the marker lines, "Save this version" and Cancel. Every change goes out through `changed`
// at once (the page keeps the text); the view never reloads the text while it is open, so
// typing never loses the caret. Saving hands the text as it stands to `save`; nothing looks
// for marker lines left in it.
class MergeEditorView final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        QString text;
        bool working = false;
        std::function<void(QString)> changed;
        std::function<void(QString)> save;
        std::function<void()> cancel;
    };

    static constexpr int spacing = 10;
    static constexpr int shortest = 260;
    static constexpr qreal radius = 16;

    explicit MergeEditorView(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    // Takes the working flag and the actions; the text stays as typed.
    void setProps(Props props);

    [[nodiscard]] QPlainTextEdit *editor() const { return m_editor; }
    [[nodiscard]] InkButton *saveButton() const { return m_save; }
    [[nodiscard]] KitButton *cancelButton() const { return m_cancel; }

private:
    class Frame;

    void applyWorking();

    Props m_props;
    QPlainTextEdit *m_editor = nullptr;
    InkButton *m_save = nullptr;
    KitButton *m_cancel = nullptr;
};

} // namespace quenby
