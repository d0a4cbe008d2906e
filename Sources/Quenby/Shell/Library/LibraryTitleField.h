#pragma once

#include "Shell/Kit/KitBinding.h"

#include <QString>
#include <QWidget>

#include <memory>

namespace quenby {

class ActionTimer;
class BufferedText;
class LibraryTitleInput;

// The editable name at the head of an item page (and of the credentials' add sheet): a large
// serif line, chromeless until focused, that edits its draft through `BufferedText`. Its text
// lines up with the column while its focused fill reaches 6 points past the column's leading
// edge, in a band the layout does not count. At most 560 points wide.
class LibraryTitleField final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        KitBinding<QString> text;
        QString placeholder;
        bool focusOnAppear = false;
    };

    static constexpr int leadingBand = 6;

    explicit LibraryTitleField(Props props, QWidget *parent = nullptr);
    // `timer` measures the buffer's quiet wait (tests hand in one they drive).
    LibraryTitleField(Props props, std::unique_ptr<ActionTimer> timer, QWidget *parent = nullptr);

    [[nodiscard]] LibraryTitleInput *input() const { return m_input; }
    [[nodiscard]] BufferedText *buffered() const { return m_buffered; }

    // Edits another draft; what was held for the old one is written to it first.
    void rebind(KitBinding<QString> text);

protected:
    void showEvent(QShowEvent *event) override;

private:
    Props m_props;
    BufferedText *m_buffered = nullptr;
    LibraryTitleInput *m_input = nullptr;
    bool m_shownOnce = false;
};

} // namespace quenby
